#pragma once

#include "data/Connection.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

// Sums of the columns of a listing, added up a slice of rows at a time while the window takes
// its events: a window over millions of movements shows its first screen before its sums are
// in. The statement lists the amounts to sum ("Select Giren, Cikan From KasaHareket Where ...").
// A sum is empty when no row has a value in its column, as the engine's Sum() is; the rows are
// added with compensation, so a sum of millions of kuruş amounts does not drift.
class StepwiseSums : public QObject, private PendingRead
{
    Q_OBJECT

public:
    explicit StepwiseSums(Connection* db, QObject* parent = nullptr);
    ~StepwiseSums() override;

    // Starts over on a statement of the windows' dialect and adds up its first slice; done()
    // follows at once when that was all. Throws DbError when the statement cannot run.
    void start(const QStringList& sql);
    bool isDone() const { return !m_reader; }
    // Adds up the rest now.
    void finish() { finishReading(); }
    // One sum per column of the statement, empty where no row had a value.
    QVariantList sums() const;

Q_SIGNALS:
    void done();
    void failed(const QString& text);

private:
    struct Sum
    {
        double total = 0;
        double compensation = 0;
        bool any = false;
        void add(double value);
    };

    void addRows(int rows);
    void stop();
    void finishReading() override;
    void dropReading() override;

    Connection* m_db;
    std::unique_ptr<Statement> m_reader;
    std::vector<Sum> m_sums;
    bool m_sliceScheduled = false;
};
