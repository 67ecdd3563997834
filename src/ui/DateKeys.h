#pragma once

#include <QDate>
#include <QObject>
#include <functional>
#include <optional>

class QCalendarWidget;
class QDateEdit;
class QKeyEvent;
class QLineEdit;

// The keys a cashier uses in a date field or its calendar: "+" / "-" a day, Page Up / Page Down
// a month, "B" (bugün) or "T" today. A typed digit at the start of a part of the date replaces
// that part, so "15.10.2026" typed after Home gives the 15th. Calendars are Turkish whatever the
// machine's locale.
namespace DateKeys {

// The date a key gives from the current one; nothing for a key that is not a date key.
std::optional<QDate> dateAfterKey(const QDate& current, int key, const QString& text, const QDate& today);

// Gives a date field these keys and a Turkish calendar.
void install(QDateEdit* edit);
// The same keys in a typed date field: the date is read and written through the two functions.
void install(QLineEdit* edit, std::function<QDate()> read, std::function<void(const QDate&)> write);

} // namespace DateKeys
