// The windows' default listings on a large book: the time to a first screen and what the
// program grows by, as a paged listing and as the whole load the program used before.
// Run: build-bench/bench/bench_large [movements, default 1000000]
// The file is built once per size in the temporary folder: the program's schema, ten boxes,
// dates in insertion order over ten years ending today, no ANALYZE (the program never runs it).

#include "BenchDatabase.h"
#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "data/SqlText.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kScreenRows = 30;

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// Dates in insertion order over ten years ending today, as a shop's book grows.
void build(Connection& db, int movements)
{
    const QDate first = QDate::currentDate().addYears(-10);
    const qint64 days = first.daysTo(QDate::currentDate()) + 1;
    fillBook(db, movements, [&](int i) { return first.addDays(qint64(i) * days / movements); });
}

// The listing as the program runs it now, and as it ran before (a column list is loaded whole).
QStringList loadedWhole(QStringList sql)
{
    sql[0].replace(QStringLiteral("Select *"),
                   QStringLiteral("Select KasaHareketKodu,KasaKodu,KasaAdi,IslemKodu,IslemTuru,EvrakKodu,Tarih,Aciklama,Tutar,Giren,Cikan,Kalan,TransferKodu"),
                   Qt::CaseInsensitive);
    return sql;
}

struct Case
{
    const char* title;
    QStringList sql;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Opens the listing and reads a first screen of every field; the median of seven, and growth.
void measure(Connection& db, const char* title, const QStringList& sql, bool empty = false)
{
    std::vector<double> ms;
    long grown = 0;
    int rows = 0;
    for (int run = 0; run < 7; ++run) {
        const long before = residentKb();
        QElapsedTimer timer;
        timer.start();
        Query q(&db, QStringLiteral("q"));
        q.setSql(sql);
        if (empty)
            q.openForAppend();
        else
            q.open();
        for (int r = 0; r < std::min(kScreenRows, q.recordCount()); ++r)
            for (int f = 0; f < q.fieldCount(); ++f)
                q.valueAt(r, f);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        grown = std::max(grown, residentKb() - before);
        rows = q.recordCount();
    }
    std::printf("  %-58s %9d rows %9.1f ms %9ld KB (%5.1f B/row)\n", title, rows, median(ms), grown,
                rows ? grown * 1024.0 / rows : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int movements = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    const QString path = QDir::tempPath() + QStringLiteral("/kasa_large_%1.data").arg(movements);
    Connection db;
    const bool fresh = !QFileInfo::exists(path);
    db.open(path, QStringLiteral("3172"), Connection::OpenMode::CreateIfMissing);
    if (fresh) {
        std::fprintf(stderr, "Building %d movements in %s ...\n", movements, qPrintable(path));
        build(db, movements);
    }
    Schema::ensureIndexes(db);

    const QDate today = QDate::currentDate();
    const QString box = QString::number(kBox);
    const QString fourMonths = QStringLiteral("and (Tarih Between %1 And %2)")
                                   .arg(SQLTarihFonk(QDate(today.year(), today.month(), 1).addMonths(-3)),
                                        SQLTarihFonk(QDate(today.year(), today.month(), today.daysInMonth())));
    const QList<Case> cases{
        {"cash book, incoming ledger, default range",
         {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=") + box + QStringLiteral(" and (Islemkodu=0) "), fourMonths, QStringLiteral(" order By  Tarih")}},
        {"movement list of a box, range off",
         {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=") + box, QStringLiteral(" Order By Tarih DESC")}},
        {"daily analysis, one day",
         {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where (Tarih Between %1 And %1)").arg(SQLTarihFonk(today.addDays(-30))), QStringLiteral(" Order By Tarih")}},
        {"daily analysis, range off",
         {QStringLiteral("Select * From KasaHareket"), QStringLiteral(" Order By Tarih")}},
    };
    std::printf("%d movements\n", movements);
    measure(db, "new movement (opened only to add a row)", {QStringLiteral("Select * from KasaHareket")}, true);
    measure(db, "new movement, as before (whole table)", {QStringLiteral("Select * from KasaHareket")});
    for (const Case& c : cases) {
        measure(db, c.title, c.sql);
        measure(db, (QByteArray(c.title) + " (before)").constData(), loadedWhole(c.sql));
    }
    // Sorting a box's rows by description: the Turkish rules against the engine's own compare.
    measure(db, "a box sorted by description (Turkish rules)",
            {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=") + box, QStringLiteral(" Order By Aciklama")});
    measure(db, "a box sorted by description (engine's binary compare)",
            {QStringLiteral("Select * From KasaHareket"), QStringLiteral("Where KasaKodu=") + box, QStringLiteral(" Order By Aciklama COLLATE BINARY")});
    measure(db, "box totals", {QStringLiteral("Select Sum(giren),Sum(cikan),Sum(Giren)-Sum(Cikan) from KasaHareket"),
                               QStringLiteral("where KasaKodu=") + box});
    return 0;
}
