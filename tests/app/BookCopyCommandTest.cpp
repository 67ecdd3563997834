// "kasa --copy-to-server" and "--copy-to-file" on a program folder of their own: the book goes
// across with its tables made on the way, a refusal or failure is one Turkish message and 1.

#include "app/BookCopyCommand.h"
#include "common/ScratchServerDatabase.h"
#include "common/ServerBook.h"
#include "data/Connection.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramFolder
{
    QTemporaryDir dir;
    QStringList said;

    ProgramFolder()
    {
        QFile::copy(QStringLiteral(KASA_BUILD_DIR "/frmayar.data"), folder() + QStringLiteral("frmayar.data"));
    }

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString bookPath() const { return folder() + QStringLiteral("Veri/Kasa.data"); }

    void nameServer(const ServerAddress& address)
    {
        AppSettings settings(folder() + QStringLiteral("Ini"));
        ASSERT_TRUE(settings.setServer(false, address));
    }

    int run(BookCopyCommand::Direction direction)
    {
        said.clear();
        return BookCopyCommand(folder(), [this](const QString& line) { said << line; }).run(direction);
    }

    QString databasePassword() { return AppSettings(folder() + QStringLiteral("Ini")).databasePassword(); }
};

// Movements count and sums: what both ends of a copy must agree on.
QString bookSummary(Connection& db)
{
    Statement st(db, QStringLiteral("SELECT count(*), sum(Giren), sum(Cikan), max(KasaHareketKodu) FROM KasaHareket"));
    st.step();
    return QStringLiteral("%1 %2 %3 %4").arg(st.intValue(0)).arg(st.doubleValue(1), 0, 'f', 2)
        .arg(st.doubleValue(2), 0, 'f', 2).arg(st.intValue(3));
}

} // namespace

TEST(BookCopyCommand, ReadsTheCommandLine)
{
    using D = BookCopyCommand::Direction;
    EXPECT_EQ(BookCopyCommand::requested({QStringLiteral("kasa"), QStringLiteral("--copy-to-server")}), D::ToServer);
    EXPECT_EQ(BookCopyCommand::requested({QStringLiteral("kasa"), QStringLiteral("--program-folder"), QStringLiteral("/x"),
                                          QStringLiteral("--copy-to-file")}), D::ToFile);
    EXPECT_EQ(BookCopyCommand::requested({QStringLiteral("kasa")}), std::nullopt);
}

// Server → a program folder without a book (its first-run repair makes it) → an empty server
// database without tables (the repair makes them there); a second copy into it is refused.
TEST(BookCopyCommand, CopiesBothWaysMakingTheTargetsTables)
{
    ScratchServerDatabase source;
    SKIP_WITHOUT_TEST_SERVER(source);
    ScratchServerDatabase target;
    makeProgramTablesOnServer(source.address);
    source.run(QStringLiteral(
        "INSERT INTO KasaTanim (KasaAdi) VALUES ('ŞUBE İĞDIR');"
        "INSERT INTO KasaHareket (KasaKodu, Tarih, Aciklama, Giren, Cikan) "
        "SELECT 1, DATE '2024-01-01' + (i % 300), 'Ödeme çıkışı ' || i, i * 0.01, (i % 7) * 1.25 FROM generate_series(1, 1200) i"));
    Connection sourceDb;
    sourceDb.openServer(source.address);
    const QString expected = bookSummary(sourceDb);

    ProgramFolder program;
    program.nameServer(source.address);
    ASSERT_EQ(program.run(BookCopyCommand::Direction::ToFile), 0) << qPrintable(program.said.join('\n'));
    // A line on passing a thousand rows, and the last one with every row done.
    const QStringList progress = program.said.filter(QRegularExpression(QStringLiteral("^Kopyalanıyor: \\d+ / \\d+ satır$")));
    ASSERT_EQ(progress.size(), 2) << qPrintable(program.said.join('\n'));
    EXPECT_TRUE(progress[0].startsWith(QStringLiteral("Kopyalanıyor: 10"))) << qPrintable(progress[0]);
    const QStringList last = progress[1].split(QLatin1Char(' '));
    EXPECT_EQ(last[1], last[3]);
    {
        Connection file;
        file.open(program.bookPath(), program.databasePassword());
        EXPECT_EQ(bookSummary(file), expected);
    }

    program.nameServer(target.address);
    ASSERT_EQ(program.run(BookCopyCommand::Direction::ToServer), 0) << qPrintable(program.said.join('\n'));
    {
        Connection server;
        server.openServer(target.address);
        EXPECT_EQ(bookSummary(server), expected);
    }

    EXPECT_EQ(program.run(BookCopyCommand::Direction::ToServer), 1);
    EXPECT_TRUE(program.said.join('\n').contains(QStringLiteral("kasa hareketleri var"))) << qPrintable(program.said.join('\n'));
}

// Nothing to copy from, or a server that does not answer: one clear message, exit code 1, and
// the settings' password never in what is said.
TEST(BookCopyCommand, FailsWithAMessage)
{
    ServerAddress nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 1;
    nowhere.password = QStringLiteral("gizli-parola-123");
    struct Case { const char* name; BookCopyCommand::Direction direction; const char* words; };
    const Case cases[] = {
        {"no file to copy", BookCopyCommand::Direction::ToServer, "veri dosyası bulunamadı"},
        {"server does not answer", BookCopyCommand::Direction::ToFile, "127.0.0.1:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder program;
        program.nameServer(nowhere);
        EXPECT_EQ(program.run(c.direction), 1);
        const QString said = program.said.join('\n');
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.words))) << qPrintable(said);
        EXPECT_TRUE(said.contains(QStringLiteral("kopyalanamadı"))) << qPrintable(said);
        EXPECT_FALSE(said.contains(nowhere.password));
        EXPECT_FALSE(QFile::exists(program.bookPath()));
    }
}

// The copy commands read the settings' passwords: a Kasa.ini open to others is closed first.
TEST(BookCopyCommand, ClosesASettingsFileOpenToOthers)
{
    ProgramFolder program;
    program.nameServer(ServerAddress{});
    const QString ini = program.folder() + QStringLiteral("Ini/Kasa.ini");
    ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther));
    program.run(BookCopyCommand::Direction::ToServer);
    EXPECT_EQ(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}
