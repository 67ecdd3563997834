#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

// The check of a large book in a worker thread, on a connection of its own, so the windows stay
// free while every page is read. The book is copied a few pages at a time (as a backup is, so a
// save of the program never waits long for the reader) into a scratch folder, and the copy gets
// the engine's quick check; a damaged page stops the copy. Destroying the check stops it and
// waits; the scratch folder is removed either way.
class BackgroundBookCheck : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundBookCheck(QObject* parent = nullptr) : QObject(parent) {}
    ~BackgroundBookCheck() override;

    // scratchFolder: a folder of the program's own, made and removed by the check.
    void start(const QString& path, const QString& password, const QString& scratchFolder);

signals:
    // In the thread of this object: empty when the book is sound, else what was found.
    void finished(const QString& problem);

private:
    void run(const QString& path, const QString& password, const QString& scratchFolder);

    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
};
