// Exports on large tables. Run: build/bench/bench_export [grid movements]   (default 3000000)
// - 100,000 report rows (a description, a date, two amounts, a number) to .xlsx, .ods and CSV;
// - the movement grid's whole listing of a first-run book (paged, read as it is written) to CSV
//   and .xlsx: time, what the process grew by while writing, and its peak memory. The goal for
//   3,000,000 rows to CSV is under 30 s and under 50 MB of growth.
// Measured (Release, 2 shared cores, book of 3,000,000): CSV 82 s growing 2.3 MB, xlsx 144 s
// growing 0.1 MB; 100,000 report rows: CSV 0.4 s, xlsx 2.7 s, ods 3.7 s.

#include "FirstRunBook.h"
#include "ProcessStatus.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "ui/QueryModel.h"
#include "ui/export/GridExport.h"
#include "ui/export/TableWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const char* name(tableexport::Format f)
{
    switch (f) {
    case tableexport::Format::Csv: return "CSV";
    case tableexport::Format::Xlsx: return "xlsx";
    case tableexport::Format::Ods: return "ods";
    }
    return "";
}

void reportRows(const QTemporaryDir& dir)
{
    constexpr int kRows = 100'000;
    for (const auto format : {tableexport::Format::Csv, tableexport::Format::Xlsx, tableexport::Format::Ods}) {
        const QString path = dir.filePath(QStringLiteral("rapor.%1").arg(QString::fromLatin1(name(format))));
        const long before = statusKb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        const auto w = tableexport::openTableWriter(format, path, QStringLiteral("Günlük Kasa Raporu"));
        w->header({QStringLiteral("KASA"), QStringLiteral("TARİH"), QStringLiteral("AÇIKLAMA"), QStringLiteral("GİREN"),
                   QStringLiteral("ÇIKAN"), QStringLiteral("SIRA")});
        const QDate first(2026, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            const QDate d = first.addDays(i % 365);
            const double in = (i % 7) * 1234.5, out = (i % 5) * 17.25;
            w->row({QStringLiteral("MERKEZ KASA"), d.toString(QStringLiteral("dd.MM.yyyy")),
                    QStringLiteral("Açıklama %1 ığüşöç").arg(i), QString::number(in, 'f', 2), QString::number(out, 'f', 2),
                    QString::number(i + 1)},
                   {QVariant(), d, QVariant(), in, out, qlonglong(i + 1)});
        }
        w->commit();
        std::printf("  %6d report rows to %-4s %8.1f ms  %8lld KB file  grew %6ld KB\n", kRows, name(format),
                    double(timer.nsecsElapsed()) / 1e6, QFileInfo(path).size() / 1024, statusKb("VmRSS:") - before);
        std::fflush(stdout);
    }
}

void gridRows(const QTemporaryDir& dir, int movements)
{
    Connection db;
    db.open(firstRunBook(movements), AppSettings::defaultValue(AppSettings::DatabasePasswordKey));
    Query q(&db, QStringLiteral("ADOKasaHareket"));
    q.setSql({QStringLiteral("Select * From KasaHareket"), QStringLiteral(" order By KasaHareketKodu")});
    q.setDisplayFormat(QStringLiteral("Giren"), QStringLiteral("###,###,##0.00"));
    q.setDisplayFormat(QStringLiteral("Cikan"), QStringLiteral("###,###,##0.00"));
    q.open();
    q.readAll();
    const QList<tableexport::GridExportColumn> columns{
        {QStringLiteral("Tarih"), QStringLiteral("Tarih")}, {QStringLiteral("IslemTuru"), QStringLiteral("İşlem Türü")},
        {QStringLiteral("EvrakKodu"), QStringLiteral("Evrak No")}, {QStringLiteral("Aciklama"), QStringLiteral("Açıklama")},
        {QStringLiteral("Giren"), QStringLiteral("Giren")}, {QStringLiteral("Cikan"), QStringLiteral("Çıkan")}};
    const auto text = [&](const QString& field, const QVariant& v) { return QueryModel::displayText(q, field, v); };
    for (const auto format : {tableexport::Format::Csv, tableexport::Format::Xlsx}) {
        const QString path = dir.filePath(QStringLiteral("liste.%1").arg(QString::fromLatin1(name(format))));
        const long before = statusKb("VmRSS:");
        long most = before;
        QElapsedTimer timer;
        timer.start();
        tableexport::exportGridRows(q, columns, format, path, QStringLiteral("Kasa Hareketleri"), text, [&](qint64, qint64) {
            most = std::max(most, statusKb("VmRSS:"));
            return true;
        });
        std::printf("  %d grid rows to %-4s %10.1f ms  %8lld KB file  grew at most %6ld KB  peak %ld KB\n", q.recordCount(),
                    name(format), double(timer.nsecsElapsed()) / 1e6, QFileInfo(path).size() / 1024, most - before,
                    statusKb("VmHWM:"));
        std::fflush(stdout);
        QFile::remove(path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    reportRows(dir);
    gridRows(dir, argc > 1 ? std::atoi(argv[1]) : 3'000'000);
    return 0;
}
