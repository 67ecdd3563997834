/*
 * Formats report numbers and dates in a per-thread locale that falls back to the display locale.
 * LocaleScope sets that locale and restores it afterwards, so nested scopes unwind in order.
 */
#include "printing/ReportFormat.h"

#include "printing/ReportError.h"
#include "values/DisplayFormat.h"

#include <optional>

namespace reportformat {

namespace {
// Empty until a LocaleScope is active on this thread.
thread_local std::optional<QLocale> t_locale;
}

QLocale locale()
{
    return t_locale ? *t_locale : displayLocale();
}

QString numberFormatProblem(const QString& format)
{
    // A '%' pattern is tried on zero; an empty result means it cannot be used.
    if (!format.contains(QLatin1Char('%')) || formatReportNumber(format, 0, locale()))
        return {};
    // One arg() call: the format's own "%2" must not be taken for a place holder.
    return QStringLiteral("'%1' sayı biçimi kullanılamaz: genişlik ve ondalık sayısı en çok %2 olabilir.")
        .arg(format, QString::number(kMaxReportNumberWidth));
}

QString number(const QString& format, double value)
{
    if (format.contains(QLatin1Char('%'))) {
        if (auto text = formatReportNumber(format, value, locale()))
            return *text;
        throw ReportError(numberFormatProblem(format));
    }
    return formatFloat(format, value, locale());
}

QString dateTime(const QString& format, const QDateTime& value)
{
    return formatDateTime(format, value, locale());
}

// Saves whether a locale was set, so the destructor can restore an outer scope.
LocaleScope::LocaleScope(const QLocale& loc) : m_hadLocale(t_locale.has_value()), m_previous(locale())
{
    t_locale = loc;
}

LocaleScope::~LocaleScope()
{
    // Resetting instead of assigning lets locale() follow displayLocale() again.
    if (m_hadLocale)
        t_locale = m_previous;
    else
        t_locale.reset();
}

} // namespace reportformat
