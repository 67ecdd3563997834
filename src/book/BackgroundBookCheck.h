#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

// The check of a large book in a worker thread, on a connection of its own, so the windows stay
// free while every page is read. The book is copied a few pages at a time (as a backup is, so a
// save of the program never waits long for the reader) into a scratch folder, and the copy gets
// the engine's quick check; a damaged page stops the copy. Destroying the check stops it and
// waits; the scratch folder is removed either way.
//
// The same run makes the automatic backup: the checked copy is kept among the backups and the
// backups are rotated.
class BackgroundBookCheck : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundBookCheck(QObject* parent = nullptr) : QObject(parent) {}
    ~BackgroundBookCheck() override;

    // scratchFolder: a folder of the program's own, made and removed by the check.
    void start(const QString& path, const QString& password, const QString& scratchFolder);
    // A backup taken at `now` into the data folder's backups, then rotated.
    void startBackup(const QString& path, const QString& password, const QString& dataFolder, const QDateTime& now);

    // Between start and the end of the run (the signal may still be on its way).
    bool isRunning() const { return m_running; }
    // Pages copied and in all; then whether the copy is being checked.
    int pagesDone() const { return m_done; }
    int pagesTotal() const { return m_total; }
    bool isChecking() const { return m_checking; }
    // Stops the copy or its check: the book is only read, and no copy is left.
    void cancel() { m_stopping = true; }
    // Waits for the end of the run.
    void wait();

signals:
    // In the thread of this object, unless cancelled. problem: empty when the book is sound,
    // else what was found; failure: why the copy was not made (empty when it was).
    void finished(const QString& problem, const QString& failure);

private:
    void launch(const QString& path, const QString& password, const QString& target, const QDateTime& now, bool keep);
    void run(const QString& path, const QString& password, const QString& target, const QDateTime& now, bool keep);

    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_checking{false};
    std::atomic<int> m_done{0};
    std::atomic<int> m_total{0};
};
