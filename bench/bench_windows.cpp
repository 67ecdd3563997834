// The windows themselves on a large book: each shown as the main menu shows it, until it has
// painted its first screen; the movement list and the daily analysis then with their date range
// off, to their first screen and until everything is read between the events, with the longest
// turn of the event loop meanwhile and what the program grew by.
// Run: build/bench/bench_windows [--cold] [movements]   (default 3000000; the book is the one
// bench_large makes through the program's first run). --cold drops the book from the operating
// system's cache and the engine's before each step, as on the first use of a day. One size per
// run: a second size in the same process measures the first one's leftovers.

#include "BenchDatabase.h"
#include "FirstRunBook.h"
#include "WindowSteps.h"
#include "app/Backups.h"
#include "app/Program.h"
#include "app/TfrmAnaFormKasa.h"
#include "book/BackgroundBookCheck.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "cashbook/TFrmKasaDefteri.h"
#include "book/Schema.h"
#include "movements/TFrmKasaGunlukHareketler.h"
#include "movements/TFrmKasaHareket.h"
#include "settings/AppSettings.h"
#include "ui/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <functional>
#include <unistd.h>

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

// The cold mode: the book's pages leave the engine's cache and the operating system's.
bool g_cold = false;
QString g_book;
void dropBook()
{
    if (!g_cold)
        return;
    sqlite3_db_release_memory(g_db);
    const int fd = ::open(QFile::encodeName(g_book).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fdatasync(fd);   // written pages stay in the cache until they are on the disk
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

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
    dropBook();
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

// The day's first start with a backup due: what the start waits, how long the copy takes
// behind the windows and the longest turn of the event loop meanwhile; then the end.
void backups(Program& program)
{
    dropBook();
    QElapsedTimer clock;
    clock.start();
    Backups::atStart(program, program.anaForm());
    std::printf("  %-52s %8.1f ms\n", "start with a backup due: the person waits", ms(clock));
    double longest = 0;
    QElapsedTimer turn;
    while (program.backgroundBackup().isRunning()) {
        turn.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, ms(turn));
        QThread::msleep(5);
    }
    std::printf("  %-52s %8.1f ms, longest turn %5.1f ms\n", "backup behind the windows (copy and check)", ms(clock),
                longest);
    clock.restart();
    Backups::atEnd(program);
    std::printf("  %-52s %8.1f ms\n", "closing: the person waits", ms(clock));
}

void run(int count)
{
    QTemporaryDir folder;
    Program program(folder.path() + QLatin1Char('/'));
    // The program's own copy of the book, where its backups look for it: the book kept between
    // runs is never written.
    QDir().mkpath(program.dataFolder());
    g_book = program.dataFolder() + QStringLiteral("Kasa.data");
    QFile::copy(firstRunBook(count), g_book);
    program.connection().open(g_book, AppSettings::defaultValue(AppSettings::DatabasePasswordKey));
    QElapsedTimer upgrade;
    upgrade.start();
    Schema::ensureIndexes(program.connection());
    std::printf("  %-52s %8.1f ms\n", "indexes and sums made at open", ms(upgrade));
    g_db = program.connection().handle();
    BenchDialogs dialogs;
    DialogService::install(&dialogs);
    program.createWindows();
    std::printf("%d movements%s\n", count, g_cold ? ", book not cached before each step" : "");

    {
        dropBook();
        Timing t;
        double shown = 0;
        dialogs.onShown = [&](QDialog*) { shown = ms(t.clock); };
        program.kasaHareketEkle()->showNewMovement();
        std::printf("  %-52s shown %8.1f ms, %s\n", "Kasa Ödeme / Tahsilat (new movement)", shown, qPrintable(t.growth.text()));
    }
    // A window shown from the menu, then listed with its date range off.
    const auto listing = [&](const char* title, const std::function<int()>& show, QGroupBox* range, QPushButton* list,
                             const std::function<bool()>& reading, const std::function<int()>& rows) {
        dropBook();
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
    backups(program);
    DialogService::install(nullptr);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int movements = 3'000'000;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--cold")
            g_cold = true;
        else
            movements = std::atoi(argv[i]);
    }
    run(movements);
    return 0;
}
