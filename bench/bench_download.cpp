// The download thread fetching a large file from a server on 127.0.0.1, with its progress
// reports delivered to a receiver on the main thread as the window gets them.
// Run: build/bench/bench_download [--benchmark_repetitions=5]

#include "maintenance/DownloadThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <thread>

namespace {

void BM_DownloadWholeFile(benchmark::State& state)
{
    // The argument is in megabytes: shifting by 20 multiplies it by 1,048,576, so 64 gives a body
    // of 67,108,864 copies of one letter.
    const std::string body(size_t(state.range(0)) << 20, 'k');
    httplib::Server server;
    // The handler captures body by reference, and the server is stopped before body goes out of
    // scope at the end of the function.
    server.Get("/file", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    // Binding to any port lets the system pick a free one on loopback; listen_after_bind then
    // blocks, so it runs on its own thread.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const QString url = QStringLiteral("http://127.0.0.1:%1/file").arg(port);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("dosya.bin"));

    qint64 reports = 0;
    for (auto _ : state) {
        QFile::remove(target);
        TIndyInAThread thread(url, target, 1);
        QObject receiver;
        // Because the connection is queued to a receiver on the main thread, a report is counted
        // only when loop.exec processes it, as the window would receive it.
        QObject::connect(&thread, &TIndyInAThread::work, &receiver, [&](int, qint64) { ++reports; },
                         Qt::QueuedConnection);
        QEventLoop loop;
        // Also queued, so a thread that finishes before exec starts still leaves a quit event for
        // the loop rather than leaving it waiting forever.
        QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        thread.start();
        loop.exec();
        if (!thread.outcome().completed())
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(body.size()));
    // kAvgIterations divides the total number of reports by the iteration count.
    state.counters["reports"] = benchmark::Counter(double(reports), benchmark::Counter::kAvgIterations);
    // stop must come before join, otherwise join waits on a listen call that never returns.
    server.stop();
    serving.join();
}

} // namespace

// Argument: megabytes.
BENCHMARK(BM_DownloadWholeFile)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
