/*
 * Searches the text items of a prepared report and builds its outline. Both walk the pages in
 * order and, within a page, the items in placing order. findText compares lower-cased text under
 * Turkish casing rules. outlineOf takes, for each group header band, its first text object, and
 * lists every placed item of that object under the page it was printed on.
 */
#include "printing/PreparedSearch.h"

#include <QLocale>
#include <QSet>

namespace report {

std::vector<SearchHit> findText(const PreparedReport& report, const QString& text)
{
    std::vector<SearchHit> hits;
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    const QString wanted = turkish.toLower(text.trimmed());
    if (wanted.isEmpty())
        return hits;
    for (int p = 0; p < report.pageCount(); ++p) {
        const auto& items = report.pages[size_t(p)].items;
        for (int i = 0; i < int(items.size()); ++i)
            if (items[size_t(i)].kind == ReportObject::Kind::Text
                && turkish.toLower(items[size_t(i)].lines.join(QLatin1Char(' '))).contains(wanted))
                hits.push_back({p, i});
    }
    return hits;
}

std::vector<OutlineEntry> outlineOf(const PreparedReport& report)
{
    // A group header shows in the outline by its first text object.
    QSet<const ReportObject*> heads;
    if (report.definition) {
        for (const auto& band : report.definition->bands) {
            if (band->type != BandType::GroupHeader)
                continue;
            for (const auto& o : band->objects)
                if (o->kind == ReportObject::Kind::Text) {
                    heads.insert(o.get());
                    break;
                }
        }
    }
    std::vector<OutlineEntry> out;
    for (int p = 0; p < report.pageCount(); ++p) {
        // The page label counts from 1, while the entry's page stays 0-based.
        out.push_back({p, QStringLiteral("Sayfa %1").arg(p + 1), 0});
        for (const auto& item : report.pages[size_t(p)].items)
            if (heads.contains(item.object))
                out.push_back({p, item.lines.join(QLatin1Char(' ')), 1});
    }
    return out;
}

} // namespace report
