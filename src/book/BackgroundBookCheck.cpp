/*
 * Copies the book and checks the copy on a std::thread with its own Connection; progress goes out
 * through atomics and the result comes back as a queued signal. start copies into a scratch folder
 * that is removed afterwards, while startBackup copies into the data folder and rotates the
 * backups. Only one run at a time: launch ignores calls while m_running is set.
 */
#include "book/BackgroundBookCheck.h"

#include "book/CashBackup.h"
#include "data/Connection.h"
#include "data/DbError.h"

#include <QDir>

BackgroundBookCheck::~BackgroundBookCheck()
{
    // Setting the flag first makes the progress callbacks return false, so the copy ends early and
    // the join does not wait for the whole book.
    m_stopping = true;
    wait();
}

void BackgroundBookCheck::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundBookCheck::start(const QString& path, const QString& password, const QString& scratchFolder)
{
    launch(path, password, scratchFolder, QDateTime::currentDateTime(), false);
}

void BackgroundBookCheck::startBackup(const QString& path, const QString& password, const QString& dataFolder,
                                      const QDateTime& now)
{
    launch(path, password, dataFolder, now, true);
}

void BackgroundBookCheck::launch(const QString& path, const QString& password, const QString& target,
                                 const QDateTime& now, bool keep)
{
    if (m_running)
        return;
    // A finished thread must be joined before m_thread is assigned again; assigning over a
    // joinable std::thread terminates the program.
    wait();   // a run that ended
    m_stopping = false;
    m_checking = false;
    m_done = 0;
    m_total = 0;
    m_running = true;
    // The strings and time are captured by value, so the thread does not depend on the caller's
    // arguments.
    m_thread = std::thread([=, this] { run(path, password, target, now, keep); });
}

void BackgroundBookCheck::run(const QString& path, const QString& password, const QString& target,
                              const QDateTime& now, bool keep)
{
    QString problem, failure;
    Connection db;
    try {
        db.open(path, password, Connection::OpenMode::ExistingOnly);
        // The copy is checked before it gets its name: a copy made is a sound book.
        CashBackup::backUp(
            db, target, password, now,
            [this](int done, int total) {
                m_done = done;
                m_total = total;
                // Returning false asks the copy to stop; this is how cancel and the destructor
                // reach it.
                return !m_stopping.load();
            },
            CashBackup::Reason::Regular,
            [this] {
                m_checking = true;
                return !m_stopping.load();
            });
        if (keep)
            CashBackup::rotate(target, now);
    } catch (const DbError& error) {
        failure = error.text();
        // A copy that failed for want of room is no damage: the book itself is asked, once.
        problem = m_stopping || !db.isOpen() ? error.text() : CashBackup::quickCheckProblem(db);
    }
    if (!keep)
        QDir(target).removeRecursively();
    // The flag is read before m_running is cleared, and the queued call delivers finished in this
    // object's thread.
    const bool report = !m_stopping;
    m_running = false;
    if (report)
        QMetaObject::invokeMethod(this, [this, problem, failure] { emit finished(problem, failure); }, Qt::QueuedConnection);
}
