#pragma once

#include <QDateTime>

class DbError;
class Program;
class QWidget;

// The program's backups of the cash book: the automatic copies at start and at the end, the
// copy and the restore the person asks for, and the offer of a copy when the book is damaged.
// A failing copy says so in one message and never stops what the program was doing.
namespace Backups {

// At start, once connected: when automatic backups are on and the newest copy is more than a
// day old, a copy is taken in a worker thread on a connection of its own while the person
// works, checked there, and the copies rotated. Nothing waits for it; a failure or damage
// found is told in the window.
void atStart(Program& program, QWidget* window, const QDateTime& now = QDateTime::currentDateTime());
// Then every hour the same, for a program left running for days.
void keepBackingUp(Program& program, QWidget* window);
// When the program ends: waits only for a copy already running, showing its progress (pages,
// then the check) with İptal, which stops it and leaves the book as it is. False when the person
// stopped it.
bool atEnd(Program& program);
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
