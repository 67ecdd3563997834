#include "printing/ReportFormat.h"

#include <QRegularExpression>
#include <cmath>

namespace reportformat {

namespace {

// A small reading of the FormatFloat language, enough for the program's patterns: digit
// places '0' and '#', the first '.' as decimal point, any ',' before it turns grouping on,
// other characters are kept as they stand around the number.
QString formatFloatPattern(QString format, double value, const QLocale& loc)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        format = sections.at(1);
        value = -value;
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        format = sections.at(2);
    } else {
        format = sections.at(0);
    }
    int first = -1, last = -1, point = -1;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',')
            || (c == QLatin1Char('.') && point < 0)) {
            if (c == QLatin1Char('.'))
                point = i;
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return format;
    const QString body = format.mid(first, last - first + 1);
    const int p = body.indexOf(QLatin1Char('.'));
    const QString intPart = p < 0 ? body : body.left(p);
    const QString fracPart = p < 0 ? QString() : body.mid(p + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int maxFrac = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));

    const bool negative = value < 0;
    QString digits = QString::number(std::fabs(value), 'f', maxFrac);
    QString ip = digits, fp;
    if (const int dp = digits.indexOf(QLatin1Char('.')); dp >= 0) {
        ip = digits.left(dp);
        fp = digits.mid(dp + 1);
    }
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (grouping) {
        for (int i = int(ip.size()) - 3; i > 0; i -= 3)
            ip.insert(i, loc.groupSeparator());
    }
    QString out = ip;
    if (!fp.isEmpty())
        out += loc.decimalPoint() + fp;
    if (negative && (!ip.isEmpty() || !fp.isEmpty()))
        out.prepend(QLatin1Char('-'));
    return format.left(first) + out + format.mid(last + 1);
}

} // namespace

QLocale locale()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

QString number(const QString& format, double value)
{
    const QLocale loc = locale();
    static const QRegularExpression printfLike(QStringLiteral("^%(\\d*)(?:\\.(\\d+))?([nfgem])$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto m = printfLike.match(format);
    if (m.hasMatch()) {
        const int decimals = m.captured(2).isEmpty() ? 2 : m.captured(2).toInt();
        const QChar kind = m.captured(3).at(0).toLower();
        if (kind == QLatin1Char('n') || kind == QLatin1Char('m'))
            return loc.toString(value, 'f', decimals);
        QLocale plain = loc;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        if (kind == QLatin1Char('e'))
            return plain.toString(value, 'e', decimals);
        return plain.toString(value, 'f', decimals);
    }
    return formatFloatPattern(format, value, loc);
}

QString dateTime(const QString& format, const QDateTime& value)
{
    // Turns FormatDateTime tokens into Qt's: "m" after an hour is the minute, "n" is always
    // the minute, "/" is the date separator, quoted text stays literal.
    QString qt;
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        int run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c.toLower())
            ++run;
        const QChar l = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = format.indexOf(c, i + 1);
            const QString lit = format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            qt += QLatin1Char('\'') + QString(lit).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
            i = end < 0 ? int(format.size()) : end + 1;
            continue;
        }
        if (l == QLatin1Char('d'))
            qt += QString(qMin(run, 4), QLatin1Char('d'));
        else if (l == QLatin1Char('m'))
            qt += afterHour ? QString(qMin(run, 2), QLatin1Char('m')) : QString(qMin(run, 4), QLatin1Char('M'));
        else if (l == QLatin1Char('n'))
            qt += QString(qMin(run, 2), QLatin1Char('m'));
        else if (l == QLatin1Char('y'))
            qt += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (l == QLatin1Char('h'))
            qt += QString(qMin(run, 2), QLatin1Char('H'));
        else if (l == QLatin1Char('s'))
            qt += QString(qMin(run, 2), QLatin1Char('s'));
        else if (c == QLatin1Char('/'))
            qt += QLatin1Char('.');
        else if (c.isLetter())
            qt += QLatin1Char('\'') + QString(run, c) + QLatin1Char('\'');
        else
            qt += QString(run, c);
        if (l == QLatin1Char('h'))
            afterHour = true;
        else if (l.isLetter())
            afterHour = false;
        i += run;
    }
    return locale().toString(value, qt);
}

} // namespace reportformat
