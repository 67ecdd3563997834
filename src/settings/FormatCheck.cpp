/*
 * Judges a display format usable by rendering a sample value through it and looking for a digit,
 * and judges an edit mask usable when it leaves a place to type into. checkDisplayFormats runs the
 * three checks in a fixed order and reports the first failure with a message and an example.
 */
#include "settings/FormatCheck.h"

#include "settings/SettingsValues.h"
#include "values/DisplayFormat.h"

namespace {

bool hasDigit(const QString& text)
{
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

} // namespace

bool isUsableAmountFormat(const QString& format)
{
    // A picture without any digit place shows the same text for every amount.
    return hasDigit(formatFloat(format, 1234.5));
}

bool isUsableDateFormat(const QString& format)
{
    // Any day, month or year field gives a digit for this date, while a picture made only of
    // literal text gives none.
    return hasDigit(formatDateTime(format, QDate(2016, 3, 5)));
}

bool isUsableEditMask(const QString& mask)
{
    if (mask.isEmpty())
        return true;   // no mask: the date is typed freely
    // The mask must leave at least one place to type into.
    const QString qtMask = toQtInputMask(mask).section(QLatin1Char(';'), 0, 0);
    bool escaped = false;
    for (QChar c : qtMask) {
        if (escaped) {
            escaped = false;
            continue;
        }
        // A backslash makes the next character literal, so an escaped 9 is text and not a place.
        if (c == QLatin1Char('\\'))
            escaped = true;
        else if (QStringLiteral("AaNnXx90Dd#HhBb").contains(c))
            return true;
    }
    return false;
}

std::optional<FormatProblem> checkDisplayFormats(const SettingsValues& values)
{
    using Field = FormatProblem::Field;
    // The order of the checks decides which field is reported when several fail: amount first,
    // then date, then the edit mask.
    if (!isUsableAmountFormat(values.amountFormat))
        return FormatProblem{Field::Amount,
                             QStringLiteral("Tutar Formatı geçersiz: \"%1\" ile bir tutar gösterilemiyor.\n"
                                            "Örnek: ###,###,##0.00")
                                 .arg(values.amountFormat)};
    if (!isUsableDateFormat(values.dateFormat))
        return FormatProblem{Field::Date,
                             QStringLiteral("Tarih Formatı geçersiz: \"%1\" ile bir tarih gösterilemiyor.\n"
                                            "Örnek: dd.mm.yyyy")
                                 .arg(values.dateFormat)};
    if (!isUsableEditMask(values.dateEditMask))
        return FormatProblem{Field::EditMask,
                             QStringLiteral("Tarih giriş maskesi geçersiz: \"%1\" ile tarih yazılamıyor.\n"
                                            "Örnek: !90/90/0000;1;_")
                                 .arg(values.dateEditMask)};
    return std::nullopt;
}
