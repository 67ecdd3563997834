/*
 * Turns dates and times into text by a pattern, read left to right in runs of one letter. Every
 * separator, month name, day name and default pattern comes from a QLocale. A separator is the
 * first non-letter, non-space character after a field in the locale's short date or time pattern.
 * shortDateText and longTimeText widen or extend those short patterns for the 'c', 'ddddd' and
 * 'tt' fields. toQtInputMask rewrites an edit mask into the mask syntax of Qt line edits and
 * carries over the blank character.
 */
#include "values/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// Dates and times in the classic date format language, and edit masks turned into Qt masks.

namespace {

// Text in single quotes is skipped. For example, "dd.MM.yyyy" gives '.', "HH:mm" gives ':', and a
// pattern of letters only gives the fallback.
QChar firstSeparator(const QString& pattern, QChar fallback)
{
    bool seenField = false;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'') {
            quote = c;
            continue;
        }
        if (c.isLetter()) {
            seenField = true;
        } else if (seenField && !c.isSpace()) {
            return c;
        }
    }
    return fallback;
}

int countRun(const QString& format, int i)
{
    // The count ignores case, so "yyYY" is one run of 4. i must lie inside the string.
    const QChar up = format[i].toUpper();
    int count = 1;
    while (i + count < format.size() && format[i + count].toUpper() == up)
        ++count;
    return count;
}

// The check covers the whole format before any field is written, so an am/pm marker at the end
// still turns an hour field before it into 12-hour form. Text in either kind of quote is skipped.
bool usesTwelveHourClock(const QString& format)
{
    QChar quote;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (format.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0
                   || format.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0
                   || format.mid(i, 4).compare(u"ampm", Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString padded(int number, int width)
{
    // rightJustified pads but never cuts: 7 at width 2 gives "07", and the year 12345 at width 4
    // stays five digits.
    return QString::number(number).rightJustified(width, u'0');
}

// The locale's time with seconds (the short time pattern with seconds added if it has none).
QString longTimeText(const QTime& time, const QLocale& locale)
{
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    // Only a pattern without seconds is changed, right after its first "mm": "HH:mm" becomes
    // "HH:mm:ss" with the locale's separator. A pattern without "mm" stays as it is.
    if (!pattern.contains(u's')) {
        const int minutes = pattern.indexOf(QStringLiteral("mm"));
        if (minutes >= 0)
            pattern.insert(minutes + 2, timeSeparator(locale) + QStringLiteral("ss"));
    }
    return locale.toString(time, pattern);
}

} // namespace

QChar dateSeparator(const QLocale& locale)
{
    return firstSeparator(locale.dateFormat(QLocale::ShortFormat), u'/');
}

QChar timeSeparator(const QLocale& locale)
{
    return firstSeparator(locale.timeFormat(QLocale::ShortFormat), u':');
}

QString shortDateText(const QDate& date, const QLocale& locale)
{
    if (!date.isValid())
        return {};
    // The locale's short pattern with every field widened: two-digit day and month, full year.
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    QString widened;
    QChar quote;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (!quote.isNull() || c == u'\'') {
            if (c == u'\'')
                quote = quote.isNull() ? c : QChar();
            widened.append(c);
            ++i;
            continue;
        }
        // Runs are counted only for d, M and y; every other character is copied one at a time. So
        // "d.M.yy" becomes "dd.MM.yyyy" and "M/d/yy" becomes "MM/dd/yyyy", while name fields such
        // as "ddd" or "MMMM" stay as they are.
        const int run = (c == u'd' || c == u'M' || c == u'y') ? countRun(pattern, i) : 1;
        if (c == u'd' && run <= 2)
            widened += QStringLiteral("dd");
        else if (c == u'M' && run <= 2)
            widened += QStringLiteral("MM");
        else if (c == u'y')
            widened += QStringLiteral("yyyy");
        else
            widened += pattern.mid(i, run);
        i += run;
    }
    return locale.toString(date, widened);
}

QString formatDateTime(const QString& format, const QDateTime& value, const QLocale& locale)
{
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    const bool twelveHour = usesTwelveHourClock(format);

    QString out;
    QChar last;
    const int n = int(format.size());
    for (int i = 0; i < n;) {
        const QChar c = format[i];
        QChar up = c.toUpper();
        const bool letter = up >= u'A' && up <= u'Z';
        if (letter) {
            // An m run right after an hour run means minutes. In "hh:mm" the ':' is no letter, so
            // last is still 'H' when the m is read. After that, last is 'N', so the m fields in
            // "mm/dd" and the second m field in "hh:mm mm" are months.
            if (up == u'M' && last == u'H')
                up = u'N';
            last = up;
        }
        const int run = letter ? countRun(format, i) : 1;
        if (up == u'Y') {
            // 'y' or 'yy' gives the last two digits of the year, and three or more y give the full
            // year padded to 4.
            out += run <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
            i += run;
        } else if (up == u'M') {
            // A run of 1 gives "3", 2 gives "03", 3 the short month name and 4 or more the long
            // one.
            if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += padded(date.month(), 2);
            else
                out += locale.monthName(date.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            i += run;
        } else if (up == u'D') {
            // For d, runs of 1 to 4 work as for months, with day names. A run of 5 gives the
            // locale's short date widened by shortDateText, and 6 or more the locale's long date.
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += padded(date.day(), 2);
            else if (run <= 4)
                out += locale.dayName(date.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else if (run == 5)
                out += shortDateText(date, locale);
            else
                out += locale.toString(date, QLocale::LongFormat);
            i += run;
        } else if (up == u'H') {
            int hour = time.hour();
            if (twelveHour) {
                hour %= 12;
                // In 12-hour form, hour 0 shows as 12 and hour 13 as 1.
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? QString::number(hour) : padded(hour, 2);
            // At most two letters are taken, so "hhh" is read as "hh" and then "h".
            i += qMin(run, 2);
        } else if (up == u'N') {
            // A minute field: 'n', or 'm' right after an hour field.
            out += run == 1 ? QString::number(time.minute()) : padded(time.minute(), 2);
            i += qMin(run, 2);
        } else if (up == u'S') {
            out += run == 1 ? QString::number(time.second()) : padded(time.second(), 2);
            i += qMin(run, 2);
        } else if (up == u'Z') {
            out += run >= 3 ? padded(time.msec(), 3) : QString::number(time.msec());
            i += qMin(run, 3);
        } else if (up == u'T') {
            out += run == 1 ? locale.toString(time, QLocale::ShortFormat) : longTimeText(time, locale);
            i += qMin(run, 2);
        } else if (up == u'C') {
            out += shortDateText(date, locale);
            // Midnight shows the date alone, so a QDate formatted with 'c' never gets a time.
            if (time != QTime(0, 0))
                out += u' ' + longTimeText(time, locale);
            i += 1;
        } else if (up == u'A' && format.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            // The marker keeps the case written in the format: "AM/PM" writes "AM" or "PM", and
            // "am/pm" writes "am" or "pm". An 'a' that matches none of the three forms falls to
            // the last branch and is copied as is, like any other unknown letter.
            out += time.hour() < 12 ? format.mid(i, 2) : format.mid(i + 3, 2);
            i += 5;
        } else if (up == u'A' && format.mid(i, 3).compare(u"a/p", Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? format.mid(i, 1) : format.mid(i + 2, 1);
            i += 3;
        } else if (up == u'A' && format.mid(i, 4).compare(u"ampm", Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? locale.amText() : locale.pmText();
            i += 4;
        } else if (c == u'/') {
            // A '/' or ':' in the format always becomes the locale's separator, never the
            // character itself.
            out += dateSeparator(locale);
            ++i;
        } else if (c == u':') {
            out += timeSeparator(locale);
            ++i;
        } else if (c == u'"' || c == u'\'') {
            const int end = format.indexOf(c, i + 1);
            // A quote with no closing quote makes the rest of the format literal text.
            const int stop = end < 0 ? n : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString formatDateTime(const QString& format, const QDate& value, const QLocale& locale)
{
    if (!value.isValid())
        return {};
    return formatDateTime(format, QDateTime(value, QTime(0, 0)), locale);
}

// --- edit masks ------------------------------------------------------------------------------

QString toQtInputMask(const QString& editMask, const QLocale& locale)
{
    if (editMask.isEmpty())
        return {};
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb<>!\\[]{}");
    QString out;
    auto literal = [&](QChar ch) {
        if (qtSpecial.contains(ch))
            out.append(u'\\');
        out.append(ch);
    };

    int i = 0;
    const int n = int(editMask.size());
    // The mask ends at the first ';', and what follows it are the fields read below.
    for (; i < n; ++i) {
        const QChar c = editMask[i];
        if (c == u';')
            break;
        switch (c.unicode()) {
        case '\\':
            // A trailing backslash with nothing after it is dropped.
            if (i + 1 < n)
                literal(editMask[++i]);
            break;
        case '!': break;
        case '>': out.append(u'>'); break;
        case '<':
            if (i + 1 < n && editMask[i + 1] == u'>') {
                out.append(u'!');
                ++i;
            } else {
                out.append(u'<');
            }
            break;
        case 'L': out.append(u'A'); break;
        case 'l': out.append(u'a'); break;
        case 'A': out.append(u'N'); break;
        case 'a': out.append(u'n'); break;
        case 'C': out.append(u'X'); break;
        case 'c': out.append(u'x'); break;
        // '0' becomes Qt's required digit '9', and '9' becomes Qt's permitted digit '0'. The L/l,
        // A/a and C/c pairs map to Qt's A/a, N/n and X/x in the same way.
        case '0': out.append(u'9'); break;
        case '9': out.append(u'0'); break;
        case '#': out.append(u'#'); break;
        case '/': literal(dateSeparator(locale)); break;
        case ':': literal(timeSeparator(locale)); break;
        // '_' becomes a literal space, not a blank placeholder.
        case '_': out.append(u' '); break;
        // literal() puts a backslash before any character Qt would read as a mask code, so an 'x'
        // from the edit mask becomes "\x", while '(' or '-' pass as they are.
        default: literal(c); break;
        }
    }
    // Fields after the mask: whether literals are kept (always so in Qt), then the blank.
    QChar blank = u'_';
    const QStringList fields = editMask.mid(i + 1).split(u';');
    // For example, in "!99/99/0000;1;_" the fields are "1" and "_", so the blank is '_'. With no
    // ';' at all, i equals n and '_' stays. The result "mask;c" is Qt's way of naming the blank
    // character.
    if (i < n && fields.size() >= 2 && !fields[1].isEmpty())
        blank = fields[1][0];
    return out + u';' + blank;
}
