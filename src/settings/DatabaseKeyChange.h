#pragma once

// Changing the cash database's password: the whole file is encrypted again under the new one,
// and its backups with it. The change is recorded before it starts (both keys in a file of its
// own beside the settings, readable by its owner only), so a change cut short at any moment is
// finished or undone at the next start and the key in the settings always opens the book.

#include <QString>
#include <QStringList>
#include <functional>

class AppSettings;
class Connection;

namespace DatabaseKeyChange {

constexpr int MinimumLength = 8;

// Why a new password typed twice cannot be used (Turkish), or an empty text when it can.
QString newKeyProblem(const QString& newKey, const QString& repeated);

// The copy of the file under its old password, kept while the change runs.
QString backupPath(const QString& databasePath);
// The record of a change under way: settings folder + "SifreDegisimi.kayit".
QString journalPath(const QString& settingsFolder);

// What a change works on.
struct Book
{
    QString databasePath;
    QString journalPath;
    QStringList copies;                               // the backups, which follow the book's key
    std::function<bool(const QString&)> storeKey;     // writes the key into the settings
};
// The program's book: Veri/Kasa.data, its backups and the key in Kasa.ini.
Book programBook(const QString& dataFolder, const QString& settingsFolder, AppSettings& settings);

// The moments of a change after which it must be recoverable.
enum class Step { Recorded, OldCopyKept, BookRekeyed, KeyStored, CopyRekeyed };
// Hears each step as it is reached (tests cut the change there).
using StepReached = std::function<void(Step)>;

// Encrypts the book under newKey, then its copies. The connection db (open on the book or
// closed) is closed for the change; afterwards it is open with the new key when the change went
// through, and as it was otherwise. Throws DbError with a Turkish text on any failure of the
// book or the settings, and then the book is as it was: a wrong current key changes nothing at
// all. Returns the copies that could not follow (under another key, damaged); they are left as
// they were.
QStringList change(Connection& db, const Book& book, const QString& currentKey, const QString& newKey,
                   const StepReached& stepReached = {});

// At start, before the book is opened: a change cut short is finished when the book is already
// under the new key, undone otherwise. Returns what the person should hear (empty when there
// was nothing to do); throws DbError naming the files kept when neither key opens the book.
QString recover(const Book& book);

// Re-encrypts copies of the database from oldKey to newKey, each in one step (a cut leaves it
// whole under one key); a copy already under newKey is left. Returns the copies that could not
// be (under another key, damaged); they are left as they were.
QStringList rekeyCopies(const QStringList& paths, const QString& oldKey, const QString& newKey,
                        const StepReached& stepReached = {});

} // namespace DatabaseKeyChange
