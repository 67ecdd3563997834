/*
 * Finds descriptions to offer while a movement's description is typed. find reads at most
 * kRecentMovements of a box's descriptions, newest first, and pick compares each one with the
 * typed text after Turkish case folding, ranking those that start with it before those that only
 * contain it.
 */
#include "cash/DescriptionSuggestions.h"

#include "data/Connection.h"
#include "values/TurkishText.h"

#include <QSet>

namespace DescriptionSuggestions {

QStringList find(Connection& db, int boxCode, const QString& typed)
{
    // Blank input returns before any query runs.
    if (typed.trimmed().isEmpty())
        return {};
    // The box code is written into the statement as a number, and the row limit is added after
    // translate.
    Statement recent(db, db.translate(QStringLiteral("Select Aciklama From KasaHareket Where KasaKodu=%1"
                                                     " Order By Tarih DESC,KasaHareketKodu DESC")
                                          .arg(boxCode))
                             + QStringLiteral(" LIMIT %1").arg(kRecentMovements));
    QStringList newestFirst;
    // Movements with no description are skipped.
    while (recent.step())
        if (!recent.isNull(0))
            newestFirst << recent.textValue(0);
    return pick(newestFirst, typed);
}

QStringList pick(const QStringList& newestFirst, const QString& typed, int most)
{
    const QString wanted = TurkishText::fold(typed.trimmed());
    if (wanted.isEmpty())
        return {};
    QStringList starting, holding;
    QSet<QString> seen;
    for (const QString& text : newestFirst) {
        const QString folded = TurkishText::fold(text.trimmed());
        // Texts equal to what was typed are skipped because they would complete nothing. Texts
        // already offered are skipped so each is listed once.
        if (folded.isEmpty() || folded == wanted || seen.contains(folded))
            continue;
        if (folded.startsWith(wanted)) {
            seen.insert(folded);
            starting << text.trimmed();
            // Reading stops once `most` texts starting with the typed text are found, since those
            // fill every place.
            if (starting.size() == most)
                break;
        } else if (folded.contains(wanted)) {
            seen.insert(folded);
            holding << text.trimmed();
        }
    }
    // With most = 10, 3 starting matches and 12 containing matches, the result is the 3 starting
    // ones and then the first 7 containing ones.
    return (starting + holding).mid(0, most);
}

} // namespace DescriptionSuggestions
