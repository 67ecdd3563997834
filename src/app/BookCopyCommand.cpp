/*
 * Runs the windowless copy of the cash book between its file in the data folder and the server
 * named in the settings. run wraps copy and turns any DbError or std::exception into lines for
 * m_say and exit code 1. copy reads the settings, settles a cut-short password change, and opens
 * the source connection directly. It opens the target through the connect step, whose repair
 * callback builds missing tables from the definition file. It then hands both connections to
 * BookCopy::copy and reports progress and the outcome.
 */
#include "app/BookCopyCommand.h"

#include "book/BookCopy.h"
#include "book/CashDatabase.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "engines/postgres/ServerAddress.h"
#include "maintenance/RepairScan.h"
#include "settings/AppSettings.h"
#include "settings/DatabaseKeyChange.h"

#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace {

// The default sink for m_say: the line in the local 8-bit encoding plus a newline, flushed at once
// so each progress line shows while the copy runs.
void toStderr(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// The program's first-run repair without its window: the definition file beside the program
// makes the cash book's tables, in the data folder or on the server.
void repairBook(const QString& programFolder, const AppSettings& settings, const std::optional<ServerAddress>& server)
{
    // programFolder already ends with a separator, so the name is appended directly; a missing
    // file throws a DbError that run reports.
    const QString definitionPath = programFolder + QStringLiteral("frmayar.data");
    if (!QFileInfo::exists(definitionPath))
        throw DbError(QStringLiteral("Bakım tanım dosyası bulunamadı (%1); kasa tabloları oluşturulamadı.").arg(definitionPath));
    Connection definition;
    definition.open(definitionPath, settings.repairPassword());
    RepairMetadata metadata(&definition);
    RepairScan scan(metadata, programFolder + QStringLiteral("Veri/"));
    // The tables are keyed with the settings' database password, the key the connect step then
    // opens them with.
    scan.setPassword(CashDatabase::fileName(), settings.databasePassword());
    if (server)
        scan.setServer(CashDatabase::fileName(), *server);
    scan.run();
}

} // namespace

// ToServer is tested first, so a command line that carries both flags copies to the server.
std::optional<BookCopyCommand::Direction> BookCopyCommand::requested(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--copy-to-server")))
        return Direction::ToServer;
    if (arguments.contains(QStringLiteral("--copy-to-file")))
        return Direction::ToFile;
    return std::nullopt;
}

BookCopyCommand::BookCopyCommand(const QString& programFolder, std::function<void(const QString&)> say)
    : m_programFolder(programFolder), m_say(say ? std::move(say) : std::function<void(const QString&)>(toStderr))
{
}

int BookCopyCommand::run(Direction direction)
{
    // Only DbError and std::exception are caught here; any other exception type leaves run.
    try {
        copy(direction);
        return 0;
    } catch (const DbError& e) {
        m_say(e.text());
        // Details, when present, come on a second line after the error text.
        if (!e.details().isEmpty())
            m_say(QStringLiteral("Ayrıntılar: ") + e.details());
    } catch (const std::exception& e) {
        m_say(QString::fromLocal8Bit(e.what()));
    }
    // The copy is one transaction on the target: stopped anywhere, none of its rows stay.
    m_say(QStringLiteral("Kasa defteri kopyalanamadı: kopyalama durduruldu, hedefe hiçbir satır yazılmadı."));
    return 1;
}

void BookCopyCommand::copy(Direction direction)
{
    const QString settingsFolder = m_programFolder + QStringLiteral("Ini/");
    AppSettings settings(settingsFolder);
    const QString dataFolder = m_programFolder + QStringLiteral("Veri/");
    // A password change cut short is settled first, so the key read below opens the file.
    const QString recovered = DatabaseKeyChange::recover(DatabaseKeyChange::programBook(dataFolder, settingsFolder, settings));
    if (!recovered.isEmpty())
        m_say(recovered);
    const QString password = settings.databasePassword();
    const ServerAddress address = settings.serverAddress();

    // Both connections are declared here so that from and to below can refer to either one after
    // the branch.
    Connection file, server;
    if (direction == Direction::ToServer) {
        const QString path = CashDatabase::filePath(dataFolder);
        // When copying to the server, the source file must exist; otherwise the command fails
        // before any connection opens.
        if (databaseFileMissing(path))
            throw DbError(QStringLiteral("Kopyalanacak veri dosyası bulunamadı (%1).").arg(path));
        file.open(path, password);
        Query boxes(&server, QStringLiteral("AdoKasalar"));
        // The server target goes through the connect step, and its repair callback makes the
        // tables on the server at that address.
        CashDatabase::connectServer(server, boxes, address, [&] {
            repairBook(m_programFolder, settings, address);
            return true;
        });
    } else {
        // When copying to the file, the server is the source and is opened directly; the file is
        // connected with no server address, so repair builds it in Veri/.
        server.openServer(address);
        Query boxes(&file, QStringLiteral("AdoKasalar"));
        CashDatabase::connect(file, boxes, dataFolder, password, [&] {
            repairBook(m_programFolder, settings, std::nullopt);
            return true;
        });
    }

    Connection& from = direction == Direction::ToServer ? file : server;
    Connection& to = direction == Direction::ToServer ? server : file;
    // A line per thousand rows and one at the end: enough to see it move, not a flood.
    qint64 shownThousands = 0;
    const qint64 rows = BookCopy::copy(from, to, [&](qint64 done, qint64 total) {
        // For example, with 2500 rows: done 500 is skipped (500/1000 is 0, equal to
        // shownThousands), done 1000 prints and sets shownThousands to 1, done 1500 is skipped,
        // and done 2500 prints because it equals total.
        if (done / 1000 == shownThousands && done != total)
            return;
        shownThousands = done / 1000;
        m_say(QStringLiteral("Kopyalanıyor: %1 / %2 satır").arg(done).arg(total));
    });
    m_say(QStringLiteral("Kasa defteri kopyalandı: %1 satır, %2 → %3").arg(rows).arg(from.path(), to.path()));
}
