// Kill campaign: movements are saved through the movement entry window's own save in a child
// process, which is killed with SIGKILL at a random moment while it saves; afterwards the file
// must hold every movement whole (amounts, box, kind, date and document code all set) and every
// movement the child reported as saved. Run by hand:
//
//   build/bench/kill_campaign [kills=100] [folder]
//
// The child is this program with "--child <folder>"; it prints "saved <code>" after each save.

#include "app/Program.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "data/Connection.h"
#include "book/Schema.h"
#include "ui/DialogService.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

const QString kPassword = QStringLiteral("3172");

QString databasePath(const QString& folder)
{
    return folder + QStringLiteral("Veri/Kasa.data");
}

// No person answers in the child: messages go to stderr, questions are answered Yes.
class UnattendedDialogs : public DialogService
{
public:
    void message(QWidget*, const QString& text, const QString&, Icon) override
    {
        std::fprintf(stderr, "ileti: %s\n", qPrintable(text));
    }
    bool question(QWidget*, const QString&, const QString&, Icon) override { return true; }
    Choice choose(QWidget*, const QString&, const QString&, Icon) override { return Choice::Yes; }
    int showModal(QDialog*) override { return 0; }
    std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return std::nullopt; }
    QString chooseOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
};

int child(const QString& folder)
{
    UnattendedDialogs unattended;
    DialogService::install(&unattended);
    Program program(folder);
    program.createWindows();
    program.connection().open(databasePath(folder), kPassword);
    TFrmKasaHareketEkle& entry = *program.kasaHareketEkle();
    auto* random = QRandomGenerator::global();
    for (;;) {
        entry.BTNYeniEkle();
        entry.RDislemTuru->setItemIndex(int(random->bounded(2)));
        entry.ADOKasaHareket.setValue(QStringLiteral("Aciklama"), QStringLiteral("kill campaign"));
        entry.ADOKasaHareket.setValue(QStringLiteral("Tutar"), double(1 + random->bounded(100000)) / 100.0);
        entry.BTNKaydetClick();
        std::printf("saved %d\n", entry.ADOKasaHareket.asInt(QStringLiteral("KasaHareketKodu")));
        std::fflush(stdout);
    }
}

// The movements that are not whole, as "code: what is wrong".
QStringList brokenMovements(Connection& db)
{
    QStringList broken;
    Statement st(db, QStringLiteral(
        "SELECT KasaHareketKodu, KasaKodu, KasaAdi, IslemKodu, IslemTuru, EvrakKodu, Tarih, Tutar, Giren, Cikan "
        "FROM KasaHareket"));
    while (st.step()) {
        QStringList wrong;
        for (int c : {1, 2, 3, 4, 5, 6, 7, 8, 9})
            if (st.isNull(c))
                wrong << st.columnName(c) + QStringLiteral(" boş");
        const bool in = st.intValue(3) == 0;
        const double amount = st.doubleValue(7);
        if (st.textValue(4) != (in ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN")))
            wrong << QStringLiteral("IslemTuru");
        if (st.doubleValue(in ? 8 : 9) != amount || st.doubleValue(in ? 9 : 8) != 0)
            wrong << QStringLiteral("Giren/Cikan");
        if (st.textValue(5) != QStringLiteral("KS-") + QString::number(st.intValue(0)))
            wrong << QStringLiteral("EvrakKodu");
        if (!wrong.isEmpty())
            broken << QString::number(st.intValue(0)) + QStringLiteral(": ") + wrong.join(QStringLiteral(", "));
    }
    return broken;
}

int campaign(int kills, const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("Veri"));
    {
        Connection db;
        db.open(databasePath(folder), kPassword, Connection::OpenMode::CreateIfMissing);
        Schema::createCashTables(db);
        for (const char* name : {"MERKEZ KASA", "ŞUBE KASA"})
            db.execute(QStringLiteral("INSERT INTO KasaTanim (KasaAdi) VALUES (?1)"), {QString::fromUtf8(name)});
    }

    auto* random = QRandomGenerator::global();
    QSet<int> reported;
    int brokenRuns = 0, lostRuns = 0, failedChecks = 0;
    QElapsedTimer clock;
    clock.start();
    for (int run = 1; run <= kills; ++run) {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder});
        if (!process.waitForStarted())
            return std::fprintf(stderr, "child did not start\n"), 2;
        // Killed while saving: after its first save, at a random moment within the next saves.
        while (!process.canReadLine() && process.state() == QProcess::Running)
            process.waitForReadyRead(50);
        QThread::usleep(random->bounded(300'000));
        process.kill();
        process.waitForFinished();
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith("saved "))
                reported.insert(line.mid(6).toInt());
        }

        Connection db;
        db.open(databasePath(folder), kPassword);   // a hot journal is rolled back here
        if (db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
            ++failedChecks;
        const QStringList broken = brokenMovements(db);
        if (!broken.isEmpty()) {
            ++brokenRuns;
            std::printf("run %d: %s\n", run, qPrintable(broken.join(QStringLiteral("; "))));
        }
        int lost = 0;
        for (int code : std::as_const(reported))
            if (db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket WHERE KasaHareketKodu=?1"), {code}).toInt() != 1)
                ++lost;
        if (lost > 0) {
            ++lostRuns;
            std::printf("run %d: %d saved movements missing\n", run, lost);
        }
        // Broken rows are cleared so that each run is judged on its own.
        db.execute(QStringLiteral("DELETE FROM KasaHareket WHERE EvrakKodu IS NULL OR KasaAdi IS NULL OR Giren IS NULL"));
    }

    Connection db;
    db.open(databasePath(folder), kPassword);
    std::printf("kills: %d, movements saved and reported: %lld, in the file: %d, runs with a broken movement: %d, "
                "runs with a lost movement: %d, failed integrity checks: %d, %.1f s\n",
                kills, qlonglong(reported.size()), db.scalar(QStringLiteral("SELECT count(*) FROM KasaHareket")).toInt(),
                brokenRuns, lostRuns, failedChecks, clock.elapsed() / 1000.0);
    return brokenRuns == 0 && lostRuns == 0 && failedChecks == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--child"))
        return child(args[2]);
    QTemporaryDir temporary;
    const int kills = args.size() >= 2 ? args[1].toInt() : 100;
    const QString folder = args.size() >= 3 ? QDir(args[2]).absolutePath() + QLatin1Char('/') : temporary.path() + QLatin1Char('/');
    return campaign(kills > 0 ? kills : 100, folder);
}
