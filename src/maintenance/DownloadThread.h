#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>

// How a download ended, read by the window once the thread has finished.
struct DownloadOutcome
{
    enum class Status { NotRun, Completed, Failed, Cancelled, TimedOut };

    Status status = Status::NotRun;
    long httpStatus = 0;        // the last answer's status code; 0 when none arrived
    qint64 announcedSize = -1;  // the whole file's size as the server announced it; -1 unknown
    qint64 fileSize = 0;        // the local file's size at the end
    QString error;              // why it failed, in Turkish; empty on success

    bool completed() const { return status == Status::Completed; }
};

// Fetches one address over HTTP(S) into a local file in a thread of its own, with its own
// libcurl handle. An existing file is resumed with a range request from its size and what
// arrives is appended; a server that ignores the range restarts the file from empty.
// Everything it reports goes out through the signals below, which reach the window queued;
// each carries the UniqueID it was given.
struct DownloadTransfer;

class TIndyInAThread : public QThread
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultReadTimeout{30000};

    TIndyInAThread(const QString& URL_, const QString& LocalFilename_, int UniqueID_, QObject* parent = nullptr);
    ~TIndyInAThread() override;

    // Asks the transfer to stop; it ends within about a second, also while no byte arrives.
    // Safe from any thread.
    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested; }

    // A transfer that receives nothing for this long ends as a failure (set before start()).
    void setReadTimeout(std::chrono::milliseconds timeout) { m_readTimeout = timeout; }

    // Valid once the thread has finished.
    DownloadOutcome outcome() const { return m_outcome; }

    static QString userAgent();

    const QString URL;
    const QString LocalFilename;
    const int UniqueID;

signals:
    void workBegin(int uniqueId, qint64 announcedTotal);   // the body begins
    void work(int uniqueId, qint64 bytesSoFar);            // bytes of this transfer so far
    void workEnd(int uniqueId);                             // the body has ended
    void downloadSucceeded(int uniqueId);
    void downloadFailed(int uniqueId);                      // failed, cancelled or timed out

protected:
    void run() override;

private:
    friend struct DownloadTransfer;

    std::atomic<bool> m_stopRequested{false};
    std::chrono::milliseconds m_readTimeout = DefaultReadTimeout;
    DownloadOutcome m_outcome;

    // Written by the download thread only.
    bool ShowProgress = false;
    qint64 fWorkCountMax = 0;
    qint64 fWorkDone = 0;
};
