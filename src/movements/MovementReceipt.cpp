/*
 * Turns a movement's amount into receipt words and report variables. variables() calls
 * amountText() and wraps its result in single quotes, then adds a title and a closing sentence
 * chosen by the kind code.
 */
#include "movements/MovementReceipt.h"

#include "values/NumberWords.h"
#include "values/DisplayFormat.h"

namespace MovementReceipt {

QString amountText(double amount)
{
    // Written as !(amount > 0) so that zero, negative amounts and NaN all give empty text.
    if (!(amount > 0))
        return QString();
    const WholeAndHundredths split = splitHundredths(amount);
    QString text = FncSayiYaziIle(split.whole) + QStringLiteral("-TL");
    // The kuruş part is added only when it is nonzero, so 300 ends at "-TL".
    if (split.hundredths > 0)
        text += QLatin1Char('-') + FncSayiYaziIle(quint64(split.hundredths)) + QStringLiteral("-Kuruş");
    return text;
}

QList<QPair<QString, QString>> variables(double amount, int islemKodu)
{
    QList<QPair<QString, QString>> out{{QStringLiteral("TutarYaziIle"), QStringLiteral("' ") + amountText(amount) + QStringLiteral(" '")}};
    if (islemKodu == 0) {
        out.append({QStringLiteral("IslemTuru"), QStringLiteral("' TAHSİLAT MAKBUZU '")});
        out.append({QStringLiteral("Aciklama"), QStringLiteral("' tahsil edilmiştir. '")});
    } else if (islemKodu == 1) {
        out.append({QStringLiteral("IslemTuru"), QStringLiteral("' TEDİYE MAKBUZU '")});
        out.append({QStringLiteral("Aciklama"), QStringLiteral("' ödeme yapılmıştır.'")});
    }
    return out;
}

} // namespace MovementReceipt
