#pragma once

#include "movements/ImportTable.h"

#include <QList>
#include <QString>
#include <functional>

class Connection;

// Puts the rows read from a file into one box as movements, and takes them out again.
class MovementImport
{
public:
    MovementImport(Connection& db, int boxCode, const QString& boxName);

    // For each row, whether it matches a movement the box already has: the same day, kind and
    // amount, and the same description without regard to case. Each movement of the book
    // answers for one row of the file only, so a file that holds a payment twice where the
    // book has it once offers one of them as a duplicate.
    QList<bool> duplicates(const QList<ImportTable::Row>& rows);

    struct Result
    {
        int imported = 0;
        int skippedDuplicates = 0;
        int skippedErrors = 0;
        QList<qint64> keys;   // the movements made, for the undo
    };
    // Called now and then with the rows done; false stops the import.
    using Progress = std::function<bool(int done, int total)>;

    // Imports every row without an error (and, when skipDuplicates, that is not marked in
    // 'duplicate') in one transaction, each as a movement of the box with "KS-" and its number
    // as document code when the file gave none, and stores the box's totals again. Stopped
    // through progress, or failing, nothing of it stays (DbError, Cancelled when stopped).
    Result run(const QList<ImportTable::Row>& rows, const QList<bool>& duplicate, bool skipDuplicates,
               const Progress& progress = {});

    // Removes the movements of an import that are still in the box, in one transaction, and
    // stores the box's totals again. Returns how many were removed.
    int undo(const QList<qint64>& keys);

private:
    void storeTotals();

    Connection& m_db;
    int m_box;
    QString m_boxName;
};
