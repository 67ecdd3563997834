// Preparing and exporting a long movement list: the built-in layout and the shipped template
// with carried page sums, over 10,000 movements held in memory.
#include "printing/Report.h"
#include "printing/ReportDataSet.h"
#include "printing/ReportRenderer.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Owns the two in-memory data sets whose addresses setUp registers with a report. Each benchmark
// declares its Data before its Report, so the data sets are destroyed after that report.
struct Data
{
    // A single box row; appendRow fills its values in the order of these field names.
    MemoryReportDataSet box{QStringLiteral("FrAktifKasa"),
                            {QStringLiteral("KasaKodu"), QStringLiteral("KasaAdi"), QStringLiteral("Aciklama"),
                             QStringLiteral("Adres"), QStringLiteral("TopGiren"), QStringLiteral("TopCikan"),
                             QStringLiteral("TopKalan"), QStringLiteral("Yetkili")}};
    // The movement rows, with twelve columns filled in this order by each appendRow.
    MemoryReportDataSet moves{QStringLiteral("KasaHareketleri"),
                              {QStringLiteral("KasaHareketKodu"), QStringLiteral("KasaKodu"), QStringLiteral("KasaAdi"),
                               QStringLiteral("IslemKodu"), QStringLiteral("IslemTuru"), QStringLiteral("EvrakKodu"),
                               QStringLiteral("Tarih"), QStringLiteral("Aciklama"), QStringLiteral("Tutar"),
                               QStringLiteral("Giren"), QStringLiteral("Cikan"), QStringLiteral("Kalan")}};

    explicit Data(int rows)
    {
        box.appendRow({1, QStringLiteral("MERKEZ KASA"), QStringLiteral("Ana kasa"), QString(), 1.0e6, 2.5e5, 7.5e5,
                       QStringLiteral("Şükrü Öztürk")});
        for (int i = 0; i < rows; ++i) {
            // Two movements in three are incoming; i=0, 3, 6, ... are outgoing.
            const bool in = i % 3 != 0;
            // For example, i=5 gives 10 + 185 + 0.25 = 195.25, and since 5%3 is 2 it goes into
            // Giren with Cikan 0. The date uses i/30, so thirty movements fall on each day, and
            // Kalan is always 0.
            const double amount = 10.0 + (i * 37 % 1000) + 0.25 * (i % 4);
            moves.appendRow({i + 1, 1, QStringLiteral("MERKEZ KASA"), in ? 0 : 1,
                             in ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"), QStringLiteral("KS-%1").arg(i + 1),
                             QDate(2026, 1, 1).addDays(i / 30),
                             QStringLiteral("Müşteri ödemesi, fatura no %1 (Çarşı şubesi)").arg(100000 + i), amount,
                             in ? amount : 0.0, in ? 0.0 : amount, 0.0});
        }
        // Only Giren and Cikan get a display format; every other column keeps none.
        moves.setDisplayFormat(QStringLiteral("Giren"), QStringLiteral("###,###,##0.00"));
        moves.setDisplayFormat(QStringLiteral("Cikan"), QStringLiteral("###,###,##0.00"));
    }
};

void setUp(report::Report& r, Data& d, bool shippedTemplate)
{
    r.registerDataSet(&d.box);
    r.registerDataSet(&d.moves);
    // The template is loaded from the source tree only after both data sets are registered;
    // without it the built-in layout is used.
    if (shippedTemplate)
        r.loadFromFile(QDir(QStringLiteral(KASA_SOURCE_DIR)).filePath(QStringLiteral("resources/Yazdir/KSKasaHareket1.fr3")));
    // TarihAralik is set in both layouts, and its value includes the quotes.
    r.setVariable(QStringLiteral("TarihAralik"), QStringLiteral("'01.01.2026 İle 31.12.2026 '"));
}

void BM_Prepare(benchmark::State& state)
{
    // range(0) is the row count, and a nonzero range(1) selects the shipped template.
    Data d(int(state.range(0)));
    report::Report r;
    setUp(r, d, state.range(1) != 0);
    int pages = 0;
    for (auto _ : state) {
        report::PreparedReport p = r.prepare();
        // pages keeps the page count from the last prepare.
        pages = p.pageCount();
        benchmark::DoNotOptimize(p);
    }
    state.counters["pages"] = pages;
    // kIsRate divides rows × iterations by the elapsed time, which gives rows per second.
    state.counters["rows/s"] = benchmark::Counter(double(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ExportPdf(benchmark::State& state)
{
    Data d(int(state.range(0)));
    report::Report r;
    setUp(r, d, state.range(1) != 0);
    // The report is prepared once outside the loop, so only the PDF export is timed, with every
    // iteration overwriting the same file.
    const report::PreparedReport p = r.prepare();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("liste.pdf"));
    for (auto _ : state)
        report::exportPdf(p, path);
    state.counters["pages"] = p.pageCount();
    // The file size is read after the last export.
    state.counters["bytes"] = double(QFileInfo(path).size());
}

void BM_PrepareAndExportPdf(benchmark::State& state)
{
    Data d(int(state.range(0)));
    report::Report r;
    setUp(r, d, state.range(1) != 0);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("liste.pdf"));
    // Preparing inside the loop times the whole path from data to file.
    for (auto _ : state)
        report::exportPdf(r.prepare(), path);
}

void BM_ExportCsv(benchmark::State& state)
{
    Data d(int(state.range(0)));
    report::Report r;
    // This case always uses the shipped template, which matches its single registration.
    setUp(r, d, true);
    const report::PreparedReport p = r.prepare();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("liste.csv"));
    for (auto _ : state)
        report::exportCsv(p, path);
}

} // namespace

// Arguments: rows, template (0 the built-in layout, 1 KSKasaHareket1.fr3 with carried sums).
BENCHMARK(BM_Prepare)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareAndExportPdf)->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Args({10000, 1})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The offscreen platform, used unless one is already set, lets the QApplication start without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
