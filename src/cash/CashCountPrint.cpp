/*
 * Prepares the data for printing a count sheet. newLines and newHead each create an empty
 * in-memory data set on the heap, under the name the template reads, with amount display formats;
 * the caller receives the pointer. fill then clears both sets, writes one line row per
 * denomination and one head row, and puts both cursors on their first row.
 */
#include "cash/CashCountPrint.h"

#include "printing/ReportDataSet.h"

namespace CashCountPrint {

namespace {
// The grouping pattern shared by every amount column of both sets.
const char* const kAmount = "###,###,##0.00";
}

MemoryReportDataSet* newLines()
{
    auto* lines = new MemoryReportDataSet(QStringLiteral("KasaSayimSatirlari"),
                                          {QStringLiteral("Birim"), QStringLiteral("Adet"), QStringLiteral("Tutar")});
    lines->setDisplayFormat(QStringLiteral("Tutar"), QString::fromLatin1(kAmount));
    return lines;
}

MemoryReportDataSet* newHead()
{
    auto* head = new MemoryReportDataSet(QStringLiteral("KasaSayimOzet"),
                                         {QStringLiteral("KasaAdi"), QStringLiteral("Tarih"), QStringLiteral("SayilanTutar"),
                                          QStringLiteral("DefterBakiye"), QStringLiteral("Fark")});
    for (const char* field : {"SayilanTutar", "DefterBakiye", "Fark"})
        head->setDisplayFormat(QString::fromLatin1(field), QString::fromLatin1(kAmount));
    head->setDisplayFormat(QStringLiteral("Tarih"), QStringLiteral("dd.mm.yyyy hh:nn"));
    return head;
}

void fill(MemoryReportDataSet& lines, MemoryReportDataSet& head, const CashCountSheet& sheet, const Head& what)
{
    // Each set is cleared first, so filling again for another count replaces the rows instead of
    // adding to them.
    lines.clear();
    // Rows follow denominations() order, and kinds with zero pieces are listed too.
    for (int i = 0; i < CashCountSheet::kDenominations; ++i)
        lines.appendRow({QString::fromUtf8(CashCountSheet::denominations()[i].caption), sheet.count(i),
                         sheet.lineTotal(i).toDouble()});
    // The cursor starts on the first row so the template reads from the top.
    lines.setCurrentRow(0);
    head.clear();
    // Fark is computed here with the same rule as in save: counted 500.00 against a balance of
    // 520.00 gives -20.00.
    head.appendRow({what.boxName, what.at, what.counted.toDouble(), what.balance.toDouble(),
                    countDifference(what.counted, what.balance).toDouble()});
    head.setCurrentRow(0);
}

} // namespace CashCountPrint
