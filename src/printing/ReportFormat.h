#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Display formats as report texts use them: the number formats of the program's fields
// ("###,###,##0.00"), the report's own "%2.2n" (grouped, two decimals) and date formats
// ("dd.mm.yyyy"). These are the only entry points the engine calls.
namespace reportformat {

QLocale locale();
// Formats a number by a FormatFloat pattern or a "%w.dn"/"%w.df" pattern.
QString number(const QString& format, double value);
// Formats a date-time by a FormatDateTime pattern.
QString dateTime(const QString& format, const QDateTime& value);

} // namespace reportformat
