#pragma once

#include <QString>

class Connection;

// The sums of each box's movements per day, in the table KasaGunToplam, so that a box's totals
// are a sum over its days rather than over all of its movements. Triggers on KasaHareket keep
// it in the transaction of every write of a movement, whichever path writes it (a window, a
// delete, the copy between engines, another till on the server).
//
// A row per box and day: Satir (movements), GirenSayi / CikanSayi (movements with an amount in
// that column), GirenKurus / CikanKurus (their sum in whole kuruş, each amount rounded as the
// sums round it; empty when the count is 0, as a sum of no amounts is) and Kusurlu (amounts no
// person may type, which only a sum of the movements adds as the windows do).
namespace BoxDaySums {

QString tableName();   // "KasaGunToplam"

// Makes the table and its triggers when either is missing and fills the table from the
// movements, in one transaction. Returns whether it did. Nothing without KasaHareket.
bool ensure(Connection& db);

// Whether the box's totals can be read from its day sums: they are there, and every amount of
// the box is a whole kuruş amount.
bool covers(Connection& db, int box);

// The full check: compares the day sums with the movements and, when any day differs, makes
// them again from the movements. Returns the number of days that differed (0 when sound).
int checkAndRepair(Connection& db);

} // namespace BoxDaySums
