#include "common/ScratchServerDatabase.h"
#include "common/ServerBook.h"
#include "book/CashDatabase.h"
#include "data/DbError.h"
#include "data/Query.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

// Two tills started at the same moment on an empty server database: each finds the tables
// missing, runs the repair and seeds the boxes. One does the work, the other waits for it.
TEST(ServerFirstStart, TwoTillsAtOnceMakeTheBookOnce)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE(attempt);
        ScratchServerDatabase scratch;
        SKIP_WITHOUT_TEST_SERVER(scratch);
        std::atomic<int> ready{0};
        QStringList failures[2];
        auto till = [&](int which) {
            try {
                Connection db;
                Query boxes(&db, QStringLiteral("AdoKasalar"));
                ++ready;
                while (ready < 2) {
                }
                CashDatabase::connectServer(db, boxes, scratch.address, [&] {
                    makeProgramTablesOnServer(scratch.address);
                    return true;
                });
            } catch (const DbError& e) {
                failures[which] << e.text();
            }
        };
        std::thread first(till, 0), second(till, 1);
        first.join();
        second.join();
        EXPECT_EQ(failures[0], QStringList());
        EXPECT_EQ(failures[1], QStringList());
        Connection db;
        db.openServer(scratch.address);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM KasaTanim")).toInt(), 2);
    }
}
