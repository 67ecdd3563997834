#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The descriptions offered while "Açıklama" is typed in the movement entry window: the box's
// earlier descriptions that start with the typed text, then those that hold it elsewhere, most
// recent first, each once, Turkish rules with case ignored. Only the box's latest movements are
// read, newest first along the box-and-date index, so the offer costs the same in a book of any
// size; a description not used lately is not offered.
namespace DescriptionSuggestions {

constexpr int kMost = 10;
constexpr int kRecentMovements = 5000;

QStringList find(Connection& db, int boxCode, const QString& typed);

// The choice among descriptions given newest first.
QStringList pick(const QStringList& newestFirst, const QString& typed, int most = kMost);

} // namespace DescriptionSuggestions
