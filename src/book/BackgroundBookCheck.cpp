#include "book/BackgroundBookCheck.h"

#include "book/CashBackup.h"
#include "data/Connection.h"
#include "data/DbError.h"

#include <QDateTime>
#include <QDir>

BackgroundBookCheck::~BackgroundBookCheck()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundBookCheck::start(const QString& path, const QString& password, const QString& scratchFolder)
{
    if (!m_thread.joinable())
        m_thread = std::thread([this, path, password, scratchFolder] { run(path, password, scratchFolder); });
}

void BackgroundBookCheck::run(const QString& path, const QString& password, const QString& scratchFolder)
{
    QString problem;
    Connection db;
    try {
        db.open(path, password, Connection::OpenMode::ExistingOnly);
        // The copy is checked before it gets its name: a copy made is a sound book.
        CashBackup::backUp(db, scratchFolder, password, QDateTime::currentDateTime(),
                           [this](int, int) { return !m_stopping.load(); });
    } catch (const DbError& error) {
        // A copy that failed for want of room is no damage: the book itself is asked, once.
        problem = m_stopping || !db.isOpen() ? error.text() : CashBackup::quickCheckProblem(db);
    }
    QDir(scratchFolder).removeRecursively();
    if (!m_stopping)
        QMetaObject::invokeMethod(this, [this, problem] { emit finished(problem); }, Qt::QueuedConnection);
}
