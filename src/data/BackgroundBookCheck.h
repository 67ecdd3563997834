#pragma once

#include <QObject>
#include <QString>

#include <mutex>
#include <thread>

struct sqlite3;

// The engine's quick check of a large book on a connection of its own in a worker thread, so the
// windows stay free while every page is read. Destroying the check stops it and waits.
class BackgroundBookCheck : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundBookCheck(QObject* parent = nullptr) : QObject(parent) {}
    ~BackgroundBookCheck() override;

    void start(const QString& path, const QString& password);

signals:
    // In the thread of this object: empty when the book is sound, else what the engine found.
    void finished(const QString& problem);

private:
    void run(const QString& path, const QString& password);

    std::thread m_thread;
    std::mutex m_lock;        // guards the two below
    sqlite3* m_handle = nullptr;
    bool m_stopping = false;
};
