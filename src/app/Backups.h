#pragma once

#include <QDateTime>

class DbError;
class Program;
class QWidget;

// The program's backups of the cash book: the automatic copies at start and at the end, the
// copy and the restore the person asks for, and the offer of a copy when the book is damaged.
// A failing copy says so in one message and never stops what the program was doing.
namespace Backups {

// At start, once connected: a copy when automatic backups are on and the newest copy is more
// than a day old.
void atStart(Program& program, QWidget* parent, const QDateTime& now = QDateTime::currentDateTime());
// When the program ends normally: a copy when automatic backups are on.
void atEnd(Program& program, const QDateTime& now = QDateTime::currentDateTime());
// "Şimdi Yedekle". A copy taking longer than a second shows a progress window. True when made.
bool backUpNow(Program& program, QWidget* parent, bool announce,
               const QDateTime& now = QDateTime::currentDateTime());
// "Yedekten Geri Yükle": the person picks a copy, confirms, and the book is replaced by it.
void chooseAndRestore(Program& program, QWidget* parent, const QDateTime& now = QDateTime::currentDateTime());
// The cash book could not be read or is damaged: offers the newest sound copy, naming its date
// (and the copies the key does not open). True when the person took it and it is in place (the
// connect step can run again); the damaged book is kept in the backup folder.
bool offerRestoreOfDamaged(Program& program, QWidget* parent, const DbError& error,
                           const QDateTime& now = QDateTime::currentDateTime());
// Once the main window shows: a book too large to check while it opened is checked in the
// background; damage found is told plainly with the offer of the newest sound copy.
void checkInBackground(Program& program, QWidget* window);

} // namespace Backups
