/*
 * Groups a page's text items into band blocks. Each item's band is looked up in a map from objects
 * to bands, built from the definition. A new block starts when the band changes or an object
 * repeats, which marks the band's next printing. Within a block, items gather into rows by top,
 * then rows are sorted by top and cells by left.
 */
#include "printing/export/PageBlocks.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace report {

namespace {

// Texts whose tops differ by less than this stand on one row.
constexpr double kSameRowMm = 1.0;

void addToRows(std::vector<BlockRow>& rows, const PreparedItem& item)
{
    const ReportObject& o = *item.object;
    // A cell counts as numeric when its object has a number format.
    BlockCell cell{item.rect.left(), item.rect.width(), item.lines, o.hAlign & Qt::AlignHorizontal_Mask,
                   o.fontSpec.bold, !o.numberFormat.isEmpty()};
    // An item joins the first row whose top lies within 1mm of its own. The row keeps the top of
    // its first item: a row at 10.0 takes 10.9, but 11.2 starts a new row.
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const BlockRow& r) { return std::abs(r.top - item.rect.top()) < kSameRowMm; });
    if (row == rows.end()) {
        rows.push_back({item.rect.top(), {}});
        row = rows.end() - 1;
    }
    row->cells.push_back(std::move(cell));
}

} // namespace

std::vector<BandBlock> pageBlocks(const PreparedReport& report, const PreparedPage& page)
{
    QHash<const ReportObject*, const Band*> bandOf;
    if (report.definition)
        for (const auto& b : report.definition->bands)
            for (const auto& o : b->objects)
                bandOf.insert(o.get(), b.get());
    std::vector<BandBlock> blocks;
    const Band* current = nullptr;
    QSet<const ReportObject*> seen;  // a band's object met again starts its next printing
    for (const PreparedItem& item : page.items) {
        // Only text items that have an object are kept.
        if (item.kind != ReportObject::Kind::Text || !item.object)
            continue;
        // Objects not found in the definition get a null band and a block with an empty name.
        const Band* band = bandOf.value(item.object);
        if (band != current || seen.contains(item.object)) {
            blocks.push_back({band ? band->name : QString(), {}});
            current = band;
            seen.clear();
        }
        seen.insert(item.object);
        addToRows(blocks.back().rows, item);
    }
    for (BandBlock& b : blocks) {
        // Stable sorts keep insertion order for equal tops and equal lefts.
        std::stable_sort(b.rows.begin(), b.rows.end(), [](const BlockRow& x, const BlockRow& y) { return x.top < y.top; });
        for (BlockRow& r : b.rows)
            std::stable_sort(r.cells.begin(), r.cells.end(), [](const BlockCell& x, const BlockCell& y) { return x.left < y.left; });
    }
    return blocks;
}

} // namespace report
