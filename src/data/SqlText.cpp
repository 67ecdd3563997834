/*
 * Builds pieces of SQL text: date literals, grid filter text with its quoted dates unwrapped, and
 * quoted names.
 */
#include "data/SqlText.h"

QString SQLTarihFonk(const QDate& date)
{
    // Each part is zero-padded, so 5 March 2016 gives "#2016-03-05#".
    return QStringLiteral("#%1-%2-%3#")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString SQLTarihFonk(const QDateTime& dateTime)
{
    return SQLTarihFonk(dateTime.date());
}

QString FncSQLMetinDuzelt(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("'#"), QStringLiteral("#"));
    result.replace(QStringLiteral("#'"), QStringLiteral("#"));
    return result;
}

QString quotedName(const QString& name)
{
    // The name a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
