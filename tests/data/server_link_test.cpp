#include "common/ScratchServerDatabase.h"
#include "data/DbError.h"

#include <gtest/gtest.h>

// A till's link to the server broken under it (the server ends its session): what is known not
// to have been applied runs again or is said to be not applied, what is unknown is said to be
// unknown, and the person reads a Turkish sentence, never the statement or libpq's words.

namespace {

struct BrokenLink : ::testing::Test
{
    ScratchServerDatabase scratch;
    Connection db;

    void SetUp() override
    {
        SKIP_WITHOUT_TEST_SERVER(scratch);
        scratch.run(QStringLiteral("CREATE TABLE t (k integer PRIMARY KEY, ad varchar(20))"));
        db.openServer(scratch.address);
    }

    // The server ends this connection's session, as a restart does, and waits until it is gone.
    void breakLink()
    {
        const qint64 pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        db.columnNames(QStringLiteral("t"));   // the names are read: the next statement is the test's own
        Connection admin;
        admin.openServer(scratch.address);
        admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?1::integer, 5000)"), {pid});
    }

    int rows() { return db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(); }
};

DbError::Kind failureOf(const std::function<void()>& step, QString* text = nullptr, QString* details = nullptr)
{
    try {
        step();
    } catch (const DbError& e) {
        if (text)
            *text = e.text();
        if (details)
            *details = e.details();
        return e.kind();
    }
    return DbError::Kind::General;
}

} // namespace

TEST_F(BrokenLink, EachStatementIsRunAgainOnlyWhenItCannotHaveTakenEffect)
{
    // A read, and the BEGIN of a transaction, run again on the new link.
    breakLink();
    EXPECT_EQ(rows(), 0);
    breakLink();
    db.begin();
    db.execute(QStringLiteral("INSERT INTO t VALUES (1, 'bir')"));
    db.commit();
    EXPECT_EQ(rows(), 1);

    // Inside a transaction the server dropped the whole of it: not applied, and nothing after
    // it may run outside that transaction until the caller rolls back.
    db.begin();
    db.execute(QStringLiteral("INSERT INTO t VALUES (2, 'iki')"));
    breakLink();
    QString text, details;
    EXPECT_EQ(failureOf([&] { db.execute(QStringLiteral("INSERT INTO t VALUES (3, 'üç')")); }, &text, &details),
              DbError::Kind::LinkLost);
    EXPECT_EQ(failureOf([&] { db.commit(); }), DbError::Kind::LinkLost);
    db.rollback();
    EXPECT_EQ(rows(), 1);

    // A COMMIT, or a change outside a transaction, without an answer: whether it took is unknown.
    db.begin();
    db.execute(QStringLiteral("INSERT INTO t VALUES (4, 'dört')"));
    breakLink();
    EXPECT_EQ(failureOf([&] { db.commit(); }, &text), DbError::Kind::OutcomeUnknown);
    EXPECT_TRUE(text.contains(QStringLiteral("bilinmiyor"))) << qPrintable(text);
    db.rollback();
    breakLink();
    EXPECT_EQ(failureOf([&] { db.execute(QStringLiteral("INSERT INTO t VALUES (5, 'beş')")); }), DbError::Kind::OutcomeUnknown);
    EXPECT_EQ(rows(), 1);
}

TEST_F(BrokenLink, ATransactionRunsAgainUnlessItsCommitTook)
{
    int runs = 0;
    runInTransaction(db, [&] {
        db.execute(QStringLiteral("INSERT INTO t VALUES (1, 'bir')"));
        if (++runs == 1)
            breakLink();
        db.execute(QStringLiteral("UPDATE t SET ad='BİR' WHERE k=1"));
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ad FROM t WHERE k=1")).toString(), QStringLiteral("BİR"));

    // A link that breaks every time is given up after the third try, nothing kept.
    runs = 0;
    EXPECT_EQ(failureOf([&] {
        runInTransaction(db, [&] {
            ++runs;
            db.execute(QStringLiteral("INSERT INTO t VALUES (2, 'iki')"));
            breakLink();
            db.execute(QStringLiteral("SELECT 1"));
        });
    }), DbError::Kind::LinkLost);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(rows(), 1);

    // A COMMIT without an answer: looked up first, run again only when it did not take, and
    // never without a way to look.
    struct Case { bool canLook; bool took; int runs; bool fails; };
    const Case cases[] = {{true, true, 1, false}, {true, false, 2, false}, {false, false, 1, true}};
    for (const Case& c : cases) {
        runs = 0;
        LinkRetry retry;
        if (c.canLook)
            retry.applied = [&] { return c.took; };
        const auto steps = [&] {
            if (++runs == 1)
                throw DbError(QStringLiteral("yanıtsız"), DbError::Kind::OutcomeUnknown);
        };
        EXPECT_EQ(failureOf([&] { runInTransaction(db, steps, retry); }) == DbError::Kind::OutcomeUnknown, c.fails);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(BrokenLink, TheWatcherIsAskedAndMayGiveUp)
{
    QList<bool> asked;
    bool keepTrying = true;
    db.setReconnectWatcher([&](bool trying) {
        asked << trying;
        return keepTrying;
    });
    breakLink();
    EXPECT_EQ(rows(), 0);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.first());
    EXPECT_FALSE(asked.last());   // told once it is over

    keepTrying = false;
    breakLink();
    QString text;
    EXPECT_EQ(failureOf([&] { rows(); }, &text), DbError::Kind::ServerUnreachable);
    EXPECT_FALSE(text.isEmpty());
    keepTrying = true;
    EXPECT_EQ(rows(), 0);
}

// Neither the statement of a bulk insert nor libpq's words reach the text the person reads.
TEST_F(BrokenLink, FaultTextsAreTurkishWithTheTechnicalWordsApart)
{
    db.begin();
    breakLink();
    QString text, details;
    failureOf([&] { db.execute(QStringLiteral("INSERT INTO t VALUES (1, 'bir')")); }, &text, &details);
    db.rollback();
    EXPECT_FALSE(text.contains(QStringLiteral("INSERT"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("server"), Qt::CaseInsensitive)) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("kaydedilmedi"))) << qPrintable(text);

    QStringList tuples;
    QVariantList values;
    for (int i = 0; i < 350; ++i) {
        tuples << QStringLiteral("(?%1, ?%2)").arg(2 * i + 1).arg(2 * i + 2);
        values << 7 << QStringLiteral("aynı anahtar");
    }
    failureOf([&] { db.execute(QStringLiteral("INSERT INTO t (k, ad) VALUES ") + tuples.join(QLatin1Char(',')), values); }, &text,
              &details);
    EXPECT_FALSE(text.contains(QStringLiteral("?700"))) << qPrintable(text.left(300));
    EXPECT_FALSE(details.contains(QStringLiteral("?700"))) << qPrintable(details.left(300));
    EXPECT_LT(text.size(), 600);
}
