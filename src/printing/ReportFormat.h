#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Display formats as report texts use them: the program's number pictures ("###,###,##0.00"),
// the report's own "%2.2n" (grouped, two decimals) and date pictures ("dd.mm.yyyy"), in the
// locale of the report being prepared. These are the only entry points the engine calls.
namespace reportformat {

// The locale of the report being prepared (the program's display locale unless the report
// chose another).
QLocale locale();
// Formats a number by a picture or a "%w.dn"/"%w.df" pattern. A pattern whose width or
// precision is beyond kMaxReportNumberWidth throws ReportError naming it.
QString number(const QString& format, double value);
// Why a number format cannot be used, quoting it as written; empty when it can.
QString numberFormatProblem(const QString& format);
// Formats a date-time by a date picture.
QString dateTime(const QString& format, const QDateTime& value);

// Sets the locale for the life of the scope (the preparation of one report).
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale& locale);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    bool m_hadLocale;
    QLocale m_previous;
};

} // namespace reportformat
