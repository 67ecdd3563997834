#pragma once

#include <QString>
#include <functional>

class Connection;

// Moves a cash book between the encrypted file and a shared server, either way: every row of
// the cash tables with its key, in one transaction on the target. The target's tables must be
// there (made by the repair) and hold nothing but what a first start seeds (the two boxes,
// unchanged), which gives way to the copied rows; anything else is refused, named. After the
// copy every value of every row is read back and compared; on any difference nothing is kept.
namespace BookCopy {

// progress(done, total) is told after every batch of rows. Returns the rows copied. Throws
// DbError with a Turkish text when the copy is refused or fails; the target is then unchanged.
qint64 copy(Connection& from, Connection& to, const std::function<void(qint64 done, qint64 total)>& progress = {});

} // namespace BookCopy
