#pragma once

// The windows' steps on a large book, as each window runs them: its statements in the order it
// opens them (the first is its listing), each data set opened and its first screen read.
// Shared by the benchmarks that compare the program with the raw engine and with the server.

#include "cash/BoxTotals.h"
#include "cashbook/CashBookListing.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/StepwiseSums.h"
#include "movements/DailyMovementQuery.h"
#include "movements/MovementListing.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

struct WindowStep
{
    const char* title;
    QList<QStringList> statements;
    bool appendOnly = false;   // the listing is opened only to add a row
    QStringList sums = {};     // amounts the window sums a slice at a time after its first screen
};

// Lets the rest of the listings be read as the windows read it, between their events, while
// `reading` holds; the longest turn of the event loop in milliseconds.
inline double readBetweenEvents(const std::function<bool()>& reading)
{
    double longest = 0;
    QElapsedTimer turn;
    while (reading()) {
        turn.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
    }
    return longest;
}

// What a step left open: its data sets and its sums, still reading after the first screen.
struct OpenedStep
{
    std::vector<std::unique_ptr<Query>> queries;
    std::unique_ptr<StepwiseSums> sums;

    bool reading() const
    {
        for (const auto& q : queries)
            if (q->isReading())
                return true;
        return sums && !sums->isDone();
    }

    double readBetweenEvents()
    {
        return ::readBetweenEvents([this] { return reading(); });
    }

    // Reads the rest of every listing and adds up the rest of the sums; the listing's rows.
    int readAll()
    {
        for (auto& q : queries)
            q->readAll();
        if (sums)
            sums->finish();
        return queries.front()->recordCount();
    }
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Each window's default step for one box, today.
inline QList<WindowStep> windowSteps(int box)
{
    const QDate today = QDate::currentDate();
    CashBookListing::Conditions cash;
    cash.start = CashBookListing::defaultStart(today);
    cash.end = CashBookListing::defaultEnd(today);
    using CashBookListing::Ledger;

    MovementListRequest list;
    list.boxCode = box;
    list.start = MovementListing::defaultStart(today);
    list.end = MovementListing::defaultEnd(today);
    MovementListRequest listAll = list;
    listAll.dateRange = false;
    const auto movementList = [](const MovementListRequest& r) {
        const QString w = MovementListing::condition(r);
        return QList<QStringList>{MovementListing::listStatement(w, MovementListing::defaultOrder()),
                                  MovementListing::totalsStatement(w)};
    };

    DailyMovementQuery day;
    day.start = day.end = today;
    DailyMovementQuery allDays = day;
    allDays.dateRange = false;
    const QStringList activeBox{QStringLiteral("Select * from KasaTanim Where KasaKodu=") + QString::number(box)};

    return {
        {"new movement (opened to add a row)",
         {{QStringLiteral("Select * from KasaHareket")}, BoxTotals::statement(BoxTotals::Form::ThreeColumns, box)}, true},
        {"cash book, both ledgers and sums",
         {CashBookListing::ledgerSql(Ledger::Incoming, box, cash, CashBookListing::kDefaultOrder),
          CashBookListing::ledgerSql(Ledger::Outgoing, box, cash, CashBookListing::kDefaultOrder),
          CashBookListing::sumSql(Ledger::Incoming, box, cash), CashBookListing::sumSql(Ledger::Outgoing, box, cash)}},
        {"movement list of a box, default range", movementList(list)},
        {"movement list of a box, range off", movementList(listAll)},
        {"daily analysis, today", {day.listSql(), activeBox}, false, day.amountsSql()},
        {"daily analysis, range off", {allDays.listSql(), activeBox}, false, allDays.amountsSql()},
        {"box totals", {BoxTotals::statement(BoxTotals::Form::ThreeColumns, box)}},
        {"box list with stored totals", {{QStringLiteral("Select * from KasaTanim")}}},
    };
}

// Opens a step's data sets as the window does, starts its sums and reads the first screen; they
// stay open in `open` (the caller measures what they hold). Returns the rows of the first screen.
inline int openStep(Connection& db, const WindowStep& step, OpenedStep& open)
{
    constexpr int kScreenRows = 30;
    for (const QStringList& sql : step.statements) {
        auto q = std::make_unique<Query>(&db, QStringLiteral("q"));
        q->setSql(sql);
        if (step.appendOnly && open.queries.empty())
            q->openForAppend();
        else
            q->open();
        for (int r = 0; r < std::min(kScreenRows, q->rowsRead()); ++r)
            for (int f = 0; f < q->fieldCount(); ++f)
                q->valueAt(r, f);
        open.queries.push_back(std::move(q));
    }
    if (!step.sums.isEmpty()) {
        open.sums = std::make_unique<StepwiseSums>(&db);
        open.sums->start(step.sums);
    }
    return open.queries.front()->rowsRead();
}
