#pragma once

#include "cash/CashCount.h"

#include <QDateTime>
#include <QString>

class MemoryReportDataSet;

// What the count sheet template (KasaSayim.fr3) reads: one row a note or coin in
// "KasaSayimSatirlari" (Birim, Adet, Tutar) and the count's head in the one row of
// "KasaSayimOzet" (KasaAdi, Tarih, SayilanTutar, DefterBakiye, Fark).
namespace CashCountPrint {

inline QString templateFile() { return QStringLiteral("KasaSayim.fr3"); }

struct Head
{
    QString boxName;
    QDateTime at;
    Money counted;
    Money balance;
};

// Data sets under the names the template uses, empty until filled.
MemoryReportDataSet* newLines();
MemoryReportDataSet* newHead();

// Fills them for a sheet: every note and coin, also those not found in the box.
void fill(MemoryReportDataSet& lines, MemoryReportDataSet& head, const CashCountSheet& sheet, const Head& what);

} // namespace CashCountPrint
