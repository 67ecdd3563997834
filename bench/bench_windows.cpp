// The windows themselves on a large book: each shown as the main menu shows it, until it has
// painted its first screen; the movement list and the daily analysis then with their date range
// off, to their first screen and until everything is read between the events, with the longest
// turn of the event loop meanwhile and what the program grew by.
// Run: build/bench/bench_windows [movements ...]   (default 3000000; the book is the one
// bench_large makes through the program's first run)

#include "BenchDatabase.h"
#include "FirstRunBook.h"
#include "WindowSteps.h"
#include "app/Program.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "cashbook/TFrmKasaDefteri.h"
#include "book/Schema.h"
#include "movements/TFrmKasaGunlukHareketler.h"
#include "movements/TFrmKasaHareket.h"
#include "settings/AppSettings.h"
#include "ui/DialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <functional>

namespace {

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// What the engine's page cache holds: bounded by its size, shared by every window.
sqlite3* g_db = nullptr;
long cacheKb()
{
    int current = 0, highest = 0;
    sqlite3_db_status(g_db, SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0);
    return current / 1024;
}

// Memory grown since a start, and of it the page cache's part.
struct Growth
{
    long rss = rssKb();
    long cache = cacheKb();
    QString text(int rows = 0) const
    {
        const long grown = rssKb() - rss, cached = cacheKb() - cache;
        QString t = QStringLiteral("grown %1 KB, of it page cache %2 KB").arg(grown).arg(cached);
        if (rows > 0)
            t += QStringLiteral(" (%1 B/row without the cache)").arg((grown - cached) * 1024.0 / rows, 0, 'f', 1);
        return t;
    }
};

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Shows each modal window, lets it paint, runs the step given for it, and closes it.
class BenchDialogs : public DialogService
{
public:
    std::function<void(QDialog*)> onShown;

    void message(QWidget*, const QString& text, const QString&, Icon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool question(QWidget*, const QString&, const QString&, Icon) override { return false; }
    Choice choose(QWidget*, const QString&, const QString&, Icon) override { return Choice::Cancel; }
    std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return std::nullopt; }
    QString chooseOpenFile(QWidget*, const QString&, const QString&) override { return QString(); }
    int showModal(QDialog* dialog) override
    {
        dialog->show();
        QCoreApplication::processEvents();
        if (onShown)
            onShown(dialog);
        dialog->hide();
        return QDialog::Rejected;
    }
};

struct Timing
{
    QElapsedTimer clock;
    Growth growth;
    Timing() { clock.start(); }
};

// Turns the date range off, lists again and reads the rest between the events.
void rangeOff(const char* title, QGroupBox* range, QPushButton* list, const std::function<bool()>& reading,
              const std::function<int()>& rows)
{
    QElapsedTimer clock;
    clock.start();
    const Growth growth;
    range->setChecked(false);
    list->click();
    const double listed = ms(clock);
    QCoreApplication::processEvents();
    const double screen = ms(clock);
    const double longest = readBetweenEvents(reading);
    const double all = ms(clock);
    std::printf("  %-52s listed %7.1f ms, screen %7.1f ms, all %7.1f ms, longest turn %5.1f ms, %d rows, %s\n", title,
                listed, screen, all, longest, rows(), qPrintable(growth.text(rows())));
}

void run(int count)
{
    QTemporaryDir folder;
    Program program(folder.path() + QLatin1Char('/'));
    program.connection().open(firstRunBook(count), AppSettings::defaultValue(AppSettings::DatabasePasswordKey));
    Schema::ensureIndexes(program.connection());
    g_db = program.connection().handle();
    BenchDialogs dialogs;
    DialogService::install(&dialogs);
    program.createWindows();
    std::printf("%d movements\n", count);

    {
        Timing t;
        double shown = 0;
        dialogs.onShown = [&](QDialog*) { shown = ms(t.clock); };
        program.kasaHareketEkle()->showNewMovement();
        std::printf("  %-52s shown %8.1f ms, %s\n", "Kasa Ödeme / Tahsilat (new movement)", shown, qPrintable(t.growth.text()));
    }
    // A window shown from the menu, then listed with its date range off.
    const auto listing = [&](const char* title, const std::function<int()>& show, QGroupBox* range, QPushButton* list,
                             const std::function<bool()>& reading, const std::function<int()>& rows) {
        Timing t;
        dialogs.onShown = [&](QDialog*) {
            std::printf("  %-52s shown %8.1f ms\n", title, ms(t.clock));
            rangeOff((QByteArray(title) + ", range off").constData(), range, list, reading, rows);
        };
        show();
    };
    TFrmKasaDefteri* book = program.kasaDefteri();
    listing("cash book", [&] { return book->showModal(); }, book->CBTarihAralik, book->BTNFiltrele,
            [&] { return book->AdoGirenKasaHareket.isReading() || book->ADOCikanKasaHareket.isReading(); },
            [&] { return book->AdoGirenKasaHareket.recordCount() + book->ADOCikanKasaHareket.recordCount(); });
    TFrmKasaHareket* movements = program.kasaHareket();
    listing("movement list", [&] { return movements->showModal(); }, movements->CBTarihAraligi, movements->BTNAcKasaHareket,
            [&] { return movements->AdoHareketKasa.isReading(); }, [&] { return movements->AdoHareketKasa.recordCount(); });
    TFrmKasaGunlukHareketler* daily = program.kasaGunlukHareketler();
    listing("daily analysis", [&] { return daily->showModal(); }, daily->CBTarihAraligi, daily->BTNFiltrele,
            [&] { return daily->AdoKasaHareket.isReading() || !daily->HSB_FiltreKasaGirCik.isOpen(); },
            [&] { return daily->AdoKasaHareket.recordCount(); });
    DialogService::install(nullptr);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {3'000'000};
    for (int movements : sizes)
        run(movements);
    return 0;
}
