/*
 * Runs one quick check of a book file on a connection of its own in a worker thread, and reports
 * the outcome through finished in this object's thread. The worker and the destructor share the
 * engine handle and the stop flag under one mutex. The worker publishes the handle only if
 * stopping has not begun, and the destructor sets the flag and interrupts under the same lock,
 * then joins.
 */
#include "data/BackgroundBookCheck.h"

#include "data/CashBackup.h"
#include "data/Connection.h"
#include "data/DbError.h"

#include <sqlcipher/sqlite3.h>

BackgroundBookCheck::~BackgroundBookCheck()
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
        // sqlite3_interrupt makes the running check return early, so join does not wait for every
        // page to be read.
        if (m_handle)
            sqlite3_interrupt(m_handle);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundBookCheck::start(const QString& path, const QString& password)
{
    // The thread stays joinable after it ends, so a second start never launches a second check.
    if (!m_thread.joinable())
        m_thread = std::thread([this, path, password] { run(path, password); });
}

void BackgroundBookCheck::run(const QString& path, const QString& password)
{
    QString problem;
    try {
        Connection db;
        db.open(path, password, Connection::OpenMode::ExistingOnly);
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            if (m_stopping)
                return;
            m_handle = db.handle();
        }
        problem = CashBackup::quickCheckProblem(db);
        const std::lock_guard<std::mutex> guard(m_lock);
        m_handle = nullptr;
    } catch (const DbError& error) {
        problem = error.text();
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    // A check that ends after destruction has begun posts nothing.
    if (!m_stopping)
        QMetaObject::invokeMethod(this, [this, problem] { emit finished(problem); }, Qt::QueuedConnection);
}
