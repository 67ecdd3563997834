#pragma once

// Changing the cash database's password: the whole file is encrypted again under the new one.

#include <QString>
#include <QStringList>
#include <functional>

class Connection;

namespace DatabaseKeyChange {

constexpr int MinimumLength = 8;

// Why a new password typed twice cannot be used (Turkish), or an empty text when it can.
QString newKeyProblem(const QString& newKey, const QString& repeated);

// The copy of the file under its old password, kept while the change runs.
QString backupPath(const QString& databasePath);

// Encrypts the file at databasePath under newKey. The connection db (open on that file or
// closed) is closed for the change; afterwards it is open with the new key when the change went
// through, and as it was otherwise. A copy under the old key is kept
// until the file has been reopened with the new key; storeKey then records the new key (false:
// it could not, and the file goes back to the copy). Throws DbError with a Turkish text on
// any failure, and then the file is as it was: a wrong current key changes nothing at all.
void change(Connection& db, const QString& databasePath, const QString& currentKey,
            const QString& newKey, const std::function<bool(const QString&)>& storeKey);

// Re-encrypts copies of the database (the backups) from oldKey to newKey, so that no copy stays
// readable with the old key. Returns the copies that could not be (under another key, damaged);
// they are left as they were.
QStringList rekeyCopies(const QStringList& paths, const QString& oldKey, const QString& newKey);

} // namespace DatabaseKeyChange
