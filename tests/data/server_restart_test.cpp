/*
 * Runs two tills, each on its own thread and connection, that keep saving rows to KasaHareket
 * while the test server is restarted, and then checks the book. Each save runs through
 * runInTransaction with a lookup. When a commit gets no answer, that lookup checks whether the new
 * row exists, so a save runs again only if its row is missing. The threads share atomic counters
 * and, behind one mutex, the done and errors lists. The test restarts the server after 60 saves,
 * joins both threads, then counts the stored rows per text.
 */
#include "common/ScratchServerDatabase.h"
#include "common/ServerBook.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <QMutex>
#include <QProcess>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

// Two tills keep saving while the server is stopped and started again: each till makes its link
// again, and every save it reported as done is in the book exactly once.

namespace {

// Saves per till. The final check expects twice this many done texts.
constexpr int kSaves = 300;

struct Till
{
    ServerAddress address;
    int number;
    // Raised by both tills after each finished save. The main thread waits on it before
    // restarting.
    std::atomic<int>* saved;
    QStringList* done;        // the texts of the saves reported done
    QStringList* errors;
    QMutex* lock;
    // Counts reconnect attempts reported to the watcher, summed over both tills.
    std::atomic<int>* watched;

    void operator()() const
    {
        try {
            Connection db;
            db.openServer(address);
            // The watcher always asks to keep trying. Only starts, where trying is true, are
            // counted.
            db.setReconnectWatcher([this](bool trying) {
                if (trying)
                    ++*watched;
                return true;
            });
            Query listing(&db, QStringLiteral("AdoHareket"));
            listing.setSql({QStringLiteral("Select * from KasaHareket where KasaKodu=1 order by KasaHareketKodu")});
            for (int i = 0; i < kSaves; ++i) {
                const QString text = QStringLiteral("Kasa %1 satış %2").arg(number).arg(i);
                qint64 key = 0;
                runInTransaction(db, [&] {
                    db.lockRow(QStringLiteral("KasaTanim"), QStringLiteral("KasaKodu"), 1);
                    db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, IslemKodu, Tarih, Aciklama, Giren, Cikan) "
                                              "VALUES (1, 0, '2024-03-01', ?1, 1, 0)"), {text});
                    // The key is kept for the lookup. Exactly one row with it means the unanswered
                    // commit took, so the save is not run again.
                    key = db.lastInsertId();
                }, {[&] { return db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket WHERE KasaHareketKodu=?1"), {key}).toInt() == 1; },
                    {}});
                {
                    QMutexLocker locked(lock);
                    *done << text;
                }
                ++*saved;
                // Every 20th save also opens and closes a query, so reads meet the broken link as
                // well as writes.
                if (i % 20 == 0) {
                    listing.open();
                    listing.close();
                }
            }
        } catch (const std::exception& e) {
            // Any error ends this till's loop. Its text goes to the shared list for the main
            // thread to report.
            QMutexLocker locked(lock);
            *errors << QStringLiteral("till %1: %2").arg(number).arg(QString::fromUtf8(e.what()));
        }
    }
};

} // namespace

TEST(ServerRestart, TillsSaveOnAcrossARestartWithNothingLostOrDoubled)
{
    ScratchServerDatabase scratch;
    SKIP_WITHOUT_TEST_SERVER(scratch);
    const QString folder = qEnvironmentVariable("KASA_TEST_PGDIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "KASA_TEST_PGDIR names no server to restart";
    makeProgramTablesOnServer(scratch.address);
    scratch.run(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES ('MERKEZ KASA')"));

    std::atomic<int> saved{0}, watched{0};
    QStringList done, errors;
    QMutex lock;
    std::thread first(Till{scratch.address, 1, &saved, &done, &errors, &lock, &watched});
    std::thread second(Till{scratch.address, 2, &saved, &done, &errors, &lock, &watched});
    // The restart waits for 60 saves in all, or comes at once if a till has already failed.
    while (saved < 60 && errors.isEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int restarted = QProcess::execute(QStringLiteral("bash"), {QStringLiteral(KASA_SOURCE_DIR "/scripts/pg-test-server.sh"),
                                                                      QStringLiteral("restart"), folder, QStringLiteral("1")});
    first.join();
    second.join();
    ASSERT_EQ(restarted, 0);
    EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join('\n'));
    EXPECT_GT(watched, 0);   // the links were made again, with the watcher told
    EXPECT_EQ(done.size(), 2 * kSaves);

    Connection db;
    db.openServer(scratch.address);
    // A done text stored twice would mean a commit that took was run again. A missing text would
    // mean a reported save was lost.
    Statement rows(db, QStringLiteral("SELECT Aciklama, count(*) FROM KasaHareket GROUP BY Aciklama"));
    QHash<QString, int> stored;
    while (rows.step())
        stored.insert(rows.textValue(0), int(rows.intValue(1)));
    for (const QString& text : done)
        EXPECT_EQ(stored.value(text), 1) << qPrintable(text);
    for (auto it = stored.begin(); it != stored.end(); ++it)
        EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
}
