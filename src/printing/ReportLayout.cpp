#include "printing/ReportLayout.h"

#include "printing/Aggregates.h"
#include "printing/ReportEvaluator.h"
#include "printing/TextFit.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace report {

namespace {

struct MasterParts
{
    const Band* master = nullptr;
    ReportDataSet* dataSet = nullptr;
    std::vector<const Band*> columnHeaders, groupHeaders, groupFooters, footers, carryHeaders, carryFooters;
};

struct ExportCell
{
    double left = 0;  // mm: cells are taken from left to right
    QString text;
    QVariant value;   // TextValue::value
    qsizetype labelLength = 0;
};

// A band's cells as one row of the export.
struct ExportRow
{
    QStringList texts;
    QVariantList values;
};

struct BandInstance
{
    bool visible = true;
    double height = 0;
    std::vector<PreparedItem> items;
    std::vector<ExportCell> cells;  // each text, whole, for the data export
};

// Places the bands on pages: headers, rows, groups, carried sums and footers, with page breaks
// that keep the page footer's room and never leave a header or a group footer alone.
class Preparer
{
public:
    Preparer(std::shared_ptr<const ReportDefinition> def, const QHash<QString, ReportDataSet*>& dataSets,
             const PageSettings& page, const QDateTime& now, const PrepareProgress& progress)
        : m_def(std::move(def)), m_page(page), m_progress(progress), m_eval(*m_def, dataSets, now)
    {
        m_eval.aggregates = [this](const Node& n) { return aggregate(n); };
    }

    PreparedReport run()
    {
        validate();
        const bool fillInLater = findPageCountTexts();
        pass();
        if (m_eval.usesTotalPages()) {
            m_eval.totalPages = int(m_pages.size());
            if (fillInLater)
                fillInPageCounts();
            else
                pass();
        }
        PreparedReport out;
        out.definition = m_def;
        out.page = m_page;
        out.pages = std::move(m_pages);
        out.table = std::move(m_table);
        out.values = std::move(m_values);
        return out;
    }

    QVariant rowValue(const Aggregate& a, int row)
    {
        if (a.node->aggregate == AggregateKind::Count)
            return 1.0;
        ReportEvaluator::RowScope scope(m_eval, a.dataSet, row);
        return evaluate(*a.node->args[0], m_eval);
    }

    QVariant aggregate(const Node& n)
    {
        AggregateHost host;
        host.band = m_eval.band;
        host.rowDataSet = m_eval.rowDataSet();
        host.row = m_eval.row();
        const int level = host.band ? m_groupLevel.value(host.band, -1) : -1;
        if (level >= 0 && level < int(m_groupRanges.size())) {
            host.groupLevel = level;
            host.groupRange = m_groupRanges[size_t(level)];
            host.order = &m_order;
        }
        return m_aggs.value(n, host, [this](const Aggregate& a, int row) { return rowValue(a, row); });
    }

    void validate()
    {
        m_eval.checkAll([this](const Node& n, const Band& master) {
            m_aggs.add(n, master, m_eval.dataSet(master.dataSet));
        });
        for (const auto& b : m_def->bands) {
            if (b->type != BandType::MasterData)
                continue;
            MasterParts parts;
            parts.master = b.get();
            parts.dataSet = m_eval.dataSet(b->dataSet);
            for (const auto& o : m_def->bands) {
                if (o->master.compare(b->name, Qt::CaseInsensitive) != 0)
                    continue;
                switch (o->type) {
                case BandType::ColumnHeader: parts.columnHeaders.push_back(o.get()); break;
                case BandType::GroupHeader: parts.groupHeaders.push_back(o.get()); break;
                case BandType::GroupFooter: parts.groupFooters.push_back(o.get()); break;
                case BandType::Footer: parts.footers.push_back(o.get()); break;
                case BandType::CarryHeader: parts.carryHeaders.push_back(o.get()); break;
                case BandType::CarryFooter: parts.carryFooters.push_back(o.get()); break;
                default: break;
                }
            }
            for (size_t i = 0; i < parts.groupHeaders.size(); ++i)
                m_groupLevel.insert(parts.groupHeaders[i], int(i));
            // The first group footer below the master closes the innermost group.
            for (size_t i = 0; i < parts.groupFooters.size(); ++i) {
                const int level = int(parts.groupHeaders.size()) - 1 - int(i);
                if (level < 0)
                    m_eval.fail(QStringLiteral("%1 bandı").arg(parts.groupFooters[i]->name),
                           QStringLiteral("grup altlığının grup başlığı yok."));
                m_groupLevel.insert(parts.groupFooters[i], level);
            }
            m_titleColumn = m_titleColumn || !parts.groupHeaders.empty();
            m_masters.insert(b.get(), parts);
        }
        m_titleColumn = m_titleColumn || m_masters.size() > 1;
    }

    static void alignText(PreparedItem& it)
    {
        const double textHeight = it.lines.size() * it.lineHeight;
        it.clip = textHeight > it.rect.height() + 0.01;
        const Qt::Alignment v = it.object->vAlign;
        if (v & Qt::AlignVCenter)
            it.textTop = (it.rect.height() - textHeight) / 2;
        else if (v & Qt::AlignBottom)
            it.textTop = it.rect.height() - kGapY - textHeight;
        else
            it.textTop = kGapY;
    }

    // ---- the page count -----------------------------------------------------------------

    // Texts that print the page count can have it filled in after one pass when they read
    // nothing else that changes while pages are laid out, and cannot change a band's height;
    // otherwise the whole report is laid out a second time.
    bool findPageCountTexts()
    {
        for (const Variable& v : m_def->variables)
            if (v.expression.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                return false;
        int uses = 0, late = 0;
        for (const auto& b : m_def->bands) {
            for (const NodePtr* e : {&b->conditionExpr, &b->printIfExpr, &b->sortExpr})
                if (*e)
                    uses += countTotalPages(**e, nullptr);
            for (const auto& o : b->objects) {
                if (o->printIfExpr)
                    uses += countTotalPages(*o->printIfExpr, nullptr);
                int here = 0;
                bool other = false;
                for (const auto& seg : o->parsed.segments)
                    if (seg.expr)
                        here += countTotalPages(*seg.expr, &other);
                uses += here;
                const bool placedOnce = b->type == BandType::PageHeader || b->type == BandType::PageFooter
                    || b->type == BandType::ReportTitle || b->type == BandType::Summary;
                if (here > 0 && !other && placedOnce && !(b->stretch && o->wordWrap) && o->csvColumn.isEmpty()) {
                    m_pageCountTexts.insert(o.get(), b->name);
                    late += here;
                }
            }
        }
        return uses == late;
    }

    // The TotalPages# in an expression; 'other' tells whether it reads anything that is not
    // a constant, a page number or the clock.
    static int countTotalPages(const Node& root, bool* other)
    {
        int n = 0;
        forEachNode(root, [&](const Node& node) {
            if (node.kind == Node::Kind::Special && Special(node.op) == Special::TotalPages)
                ++n;
            const bool reads = node.kind == Node::Kind::Field || node.kind == Node::Kind::Variable
                || node.kind == Node::Kind::Aggregate
                || (node.kind == Node::Kind::Special && Special(node.op) == Special::Line);
            if (reads && other)
                *other = true;
        });
        return n;
    }

    void fillInPageCounts()
    {
        for (size_t page = 0; page < m_pages.size(); ++page) {
            m_eval.page = int(page + 1);
            for (PreparedItem& item : m_pages[page].items) {
                auto it = m_pageCountTexts.constFind(item.object);
                if (it == m_pageCountTexts.constEnd())
                    continue;
                const ReportObject& o = *item.object;
                const TextValue value = m_eval.text(o, QStringLiteral("%1 bandı").arg(*it));
                FittedText fitted = m_fitter.fit(o, value.text, value.numeric, std::max(0.0, o.rect.height() - 2 * kGapY));
                item.lines = std::move(fitted.lines);
                item.lineHeight = fitted.lineHeight;
                item.fontSize = fitted.fontSize;
                alignText(item);
            }
        }
    }

    // Evaluates and measures a band; positions are relative to the band's top left corner.
    BandInstance layoutBand(const Band& b)
    {
        const Band* savedBand = m_eval.band;
        m_eval.band = &b;
        const auto restore = qScopeGuard([&] { m_eval.band = savedBand; });
        BandInstance inst;
        const QString where = QStringLiteral("%1 bandı").arg(b.name);
        if (!m_eval.printIf(b.printIfExpr.get(), where)) {
            inst.visible = false;
            return inst;
        }
        inst.height = b.height;
        std::vector<double> originalBottoms;
        for (const auto& op : b.objects) {
            const ReportObject& o = *op;
            if (!m_eval.printIf(o.printIfExpr.get(), QStringLiteral("%1, %2").arg(where, o.name)))
                continue;
            PreparedItem item;
            item.kind = o.kind;
            item.object = &o;
            item.rect = o.rect;
            if (o.kind == ReportObject::Kind::Text) {
                const TextValue value = m_eval.text(o, where);
                const bool grows = b.stretch && o.wordWrap;
                FittedText fitted = m_fitter.fit(o, value.text, value.numeric,
                                                 grows ? -1.0 : std::max(0.0, o.rect.height() - 2 * kGapY));
                item.lines = std::move(fitted.lines);
                item.lineHeight = fitted.lineHeight;
                item.fontSize = fitted.fontSize;
                ExportCell cell{o.rect.left(), oneLine(value.text), value.value, value.labelLength};
                if (!o.csvColumn.isEmpty() && !m_record.contains(o.csvColumn)) {
                    m_record.insert(o.csvColumn, cell);
                    m_recordColumns << o.csvColumn;
                }
                inst.cells.push_back(std::move(cell));
                if (grows) {
                    const double needed = item.lines.size() * item.lineHeight + 2 * kGapY;
                    if (needed > item.rect.height())
                        item.rect.setHeight(needed);
                }
            }
            originalBottoms.push_back(o.rect.bottom());
            inst.items.push_back(std::move(item));
        }
        if (b.stretch) {
            double h = b.height;
            for (const auto& it : inst.items)
                h = std::max(h, it.rect.bottom());
            // Cells that reach the band's foot grow with it, so a row's frames stay even.
            if (h > b.height) {
                for (size_t i = 0; i < inst.items.size(); ++i)
                    if (originalBottoms[i] >= b.height - 0.01 && inst.items[i].kind != ReportObject::Kind::Line)
                        inst.items[i].rect.setBottom(h);
                inst.height = h;
            }
        }
        for (auto& it : inst.items)
            if (it.kind == ReportObject::Kind::Text)
                alignText(it);
        return inst;
    }

    // ---- data export ----------------------------------------------------------------------

    // A text as one cell: every kind of line break (a lone carriage return too) is a space.
    static QString oneLine(QString text)
    {
        // Searched first: a text without breaks stays shared with the printed line.
        if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
            text.replace(QLatin1String("\r\n"), QLatin1String(" "));
            text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        return text.trimmed();
    }

    static std::vector<ExportCell> sortedCells(const BandInstance& inst)
    {
        auto cells = inst.cells;
        std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
        return cells;
    }

    // A band's texts from left to right, whole (not broken into lines).
    static QStringList cellsOf(const BandInstance& inst)
    {
        QStringList out;
        for (const auto& c : sortedCells(inst))
            out << c.text;
        return out;
    }

    static ExportRow rowOf(const BandInstance& inst)
    {
        ExportRow row;
        for (const auto& c : sortedCells(inst)) {
            row.texts << c.text;
            row.values << c.value;
        }
        return row;
    }

    // A group's title for its column: the header's values without their labels ("KASA : X"
    // gives X; the column is named KASA).
    static QString groupTitleOf(const BandInstance& inst)
    {
        QStringList parts;
        for (const auto& c : sortedCells(inst)) {
            const QString value = c.text.mid(c.labelLength).trimmed();
            if (!value.isEmpty())
                parts << value;
        }
        return parts.join(QLatin1Char(' '));
    }

    // The column header that names the columns: the one with the most texts.
    static const Band* columnNames(const MasterParts& parts)
    {
        const Band* best = nullptr;
        qsizetype most = 0;
        for (const Band* h : parts.columnHeaders) {
            const auto texts = std::count_if(h->objects.begin(), h->objects.end(),
                                             [](const auto& o) { return o->kind == ReportObject::Kind::Text; });
            if (texts >= most) {
                best = h;
                most = texts;
            }
        }
        return best;
    }

    // The heading of the leading column that tells groups (or a report's sections) apart: the
    // group header's own words ("KASA : [..]" gives KASA).
    static QString titleColumnName(const MasterParts& parts)
    {
        if (parts.groupHeaders.empty())
            return QStringLiteral("BÖLÜM");
        for (const auto& o : parts.groupHeaders.front()->objects) {
            QString name;
            for (const auto& seg : o->parsed.segments)
                if (!seg.expr)
                    name += seg.literal;
            name = name.trimmed();
            if (name.endsWith(QLatin1Char(':')))
                name = name.chopped(1).trimmed();
            if (!name.isEmpty())
                return name;
        }
        return QStringLiteral("GRUP");
    }

    // The leading columns of every row: the texts marked with a column name (the box of a
    // cash book), then the group's or the section's title.
    void recordRow(ExportRow row, const MasterParts& parts)
    {
        if (m_titleColumn) {
            row.texts.prepend(parts.groupHeaders.empty() ? m_sectionTitle : m_groupTitles.join(QStringLiteral(" / ")));
            row.values.prepend(QVariant());
        }
        for (qsizetype i = m_recordColumns.size(); i-- > 0;) {
            const ExportCell& c = m_record[m_recordColumns[i]];
            row.texts.prepend(c.text);
            row.values.prepend(c.value);
        }
        m_table.push_back(std::move(row.texts));
        m_values.push_back(std::move(row.values));
    }

    void recordHeader(QStringList header, const MasterParts& parts)
    {
        if (m_titleColumn)
            header.prepend(titleColumnName(parts));
        m_table.push_back(m_recordColumns + header);
        m_values.emplace_back();
    }

    // A report without data rows exports its one record: the texts marked with a column name.
    void recordSingle()
    {
        if (!m_masters.isEmpty() || m_recordColumns.isEmpty())
            return;
        ExportRow row;
        for (const QString& c : std::as_const(m_recordColumns)) {
            row.texts << m_record.value(c).text;
            row.values << m_record.value(c).value;
        }
        m_table = {m_recordColumns, row.texts};
        m_values = {QVariantList(), row.values};
    }

    // ---- layout -------------------------------------------------------------------------

    double contentLeft() const { return m_page.margins.left(); }
    double pageBottom() const { return m_page.size.height() - m_page.margins.bottom(); }

    double pageFooterHeight() const
    {
        double h = 0;
        for (const auto& b : m_def->bands)
            if (b->type == BandType::PageFooter)
                h += b->height;
        return h;
    }

    static double sumHeights(const std::vector<const Band*>& bands)
    {
        double h = 0;
        for (const Band* b : bands)
            h += b->height;
        return h;
    }

    double bottomLimit() const
    {
        double limit = pageBottom() - pageFooterHeight();
        if (m_active)
            limit -= sumHeights(m_active->carryFooters);
        return limit;
    }

    void put(const BandInstance& inst)
    {
        PreparedPage& page = m_pages.back();
        for (const auto& it : inst.items) {
            PreparedItem placed = it;
            placed.rect.translate(contentLeft(), m_y);
            page.items.push_back(std::move(placed));
        }
        m_y += inst.height;
    }

    // Places a band at the cursor without a page break (page start and end bands).
    void putBand(const Band& b)
    {
        BandInstance inst = layoutBand(b);
        if (inst.visible)
            put(inst);
    }

    // A page holding only its page headers takes any band, so a band taller than a page
    // cannot send the layout into new pages for ever.
    bool pageHasBody() const { return m_titleOnPage || m_y > m_bodyTop + 0.001; }

    void startPage()
    {
        m_pages.push_back(PreparedPage{m_page.size, {}});
        ++m_eval.page;
        if (m_progress && !m_progress(m_eval.page))
            throw PrepareCancelled();
        m_y = m_page.margins.top();
        m_aggs.startPage();
        const bool first = m_eval.page == 1;
        const double top = m_y;
        if (first)
            for (const auto& b : m_def->bands)
                if (b->type == BandType::ReportTitle)
                    putBand(*b);
        m_titleOnPage = m_y > top + 0.001;
        for (const auto& b : m_def->bands)
            if (b->type == BandType::PageHeader && (!first || b->printOnFirstPage))
                putBand(*b);
        if (m_active && m_continuing) {
            for (const Band* b : m_active->columnHeaders)
                if (b->repeatOnNewPage)
                    putBand(*b);
            if (m_rowsPlaced > 0) {
                for (const Band* b : m_active->carryHeaders)
                    putBand(*b);
                const size_t levels = std::min(m_repeatLevels, m_active->groupHeaders.size());
                for (size_t level = 0; level < levels; ++level) {
                    const Band* g = m_active->groupHeaders[level];
                    if (g->repeatOnNewPage && m_currentRow >= 0) {
                        ReportEvaluator::RowScope scope(m_eval, m_active->dataSet, m_currentRow);
                        putBand(*g);
                    }
                }
            }
        }
        m_bodyTop = m_y;
    }

    void endPage(bool last)
    {
        if (m_active && m_continuing && m_rowsPlaced > 0 && !last)
            for (const Band* b : m_active->carryFooters)
                putBand(*b);
        m_y = pageBottom() - pageFooterHeight();
        const bool first = m_eval.page == 1;
        for (const auto& b : m_def->bands) {
            if (b->type != BandType::PageFooter)
                continue;
            const bool print = (!first || b->printOnFirstPage) && (!last || b->printOnLastPage);
            BandInstance inst = layoutBand(*b);
            if (print && inst.visible)
                put(inst);
            else
                m_y += b->height;
        }
    }

    // A page break may come while a row is being placed: the bands at the foot and head of
    // the pages read the data sets' current rows, not the row that moves on.
    void newPage()
    {
        ReportEvaluator::RowScope none(m_eval, nullptr, -1);
        endPage(false);
        startPage();
    }

    // Places a band, moving to a new page first when it does not fit. 'rowDs'/'row' give the
    // row the band prints (master and group bands).
    BandInstance placeBand(const Band& b, ReportDataSet* rowDs = nullptr, int row = -1)
    {
        std::optional<ReportEvaluator::RowScope> scope;
        if (rowDs)
            scope.emplace(m_eval, rowDs, row);
        BandInstance inst = layoutBand(b);
        if (!inst.visible)
            return inst;
        if (m_y + inst.height > bottomLimit() + 0.001 && pageHasBody()) {
            newPage();
            inst = layoutBand(b);  // page numbers may have changed
        }
        put(inst);
        return inst;
    }

    // The height a band would take now (for keeping headers with their first row).
    double measure(const Band& b, ReportDataSet* rowDs = nullptr, int row = -1)
    {
        std::optional<ReportEvaluator::RowScope> scope;
        if (rowDs)
            scope.emplace(m_eval, rowDs, row);
        BandInstance inst = layoutBand(b);
        return inst.visible ? inst.height : 0;
    }

    void ensureRoom(double needed)
    {
        if (m_y + needed > bottomLimit() + 0.001 && pageHasBody())
            newPage();
    }

    void runMaster(const Band& band)
    {
        const MasterParts& parts = m_masters[&band];
        ReportDataSet* ds = parts.dataSet;
        const int rows = ds->rowCount();
        if (rows == 0 && !band.printIfEmpty)
            return;
        const size_t levels = parts.groupHeaders.size();

        // The rows in the data set's order, or sorted by the band's key (stable, so rows with
        // equal keys keep the data set's order).
        m_order.resize(size_t(rows));
        std::iota(m_order.begin(), m_order.end(), 0);
        if (band.sortExpr) {
            std::vector<QVariant> keys(static_cast<size_t>(rows));
            for (int r = 0; r < rows; ++r) {
                ReportEvaluator::RowScope scope(m_eval, ds, r);
                keys[size_t(r)] = m_eval.value(*band.sortExpr, QStringLiteral("%1 bandı").arg(band.name));
            }
            std::stable_sort(m_order.begin(), m_order.end(),
                             [&](int a, int b) { return compareValues(keys[size_t(a)], keys[size_t(b)]) < 0; });
        }

        // Where each row starts new groups: the outermost level whose value changes.
        std::vector<int> breakLevel(static_cast<size_t>(rows), static_cast<int>(levels));
        if (levels > 0) {
            std::vector<QVariant> previous(levels);
            for (int r = 0; r < rows; ++r) {
                ReportEvaluator::RowScope scope(m_eval, ds, m_order[size_t(r)]);
                for (size_t l = 0; l < levels; ++l) {
                    const Band* g = parts.groupHeaders[l];
                    const QVariant v = m_eval.value(*g->conditionExpr, QStringLiteral("%1 bandı").arg(g->name));
                    if ((r == 0 || v != previous[l]) && breakLevel[size_t(r)] == int(levels))
                        breakLevel[size_t(r)] = int(l);
                    previous[l] = v;
                }
                if (r == 0)
                    breakLevel[0] = 0;
            }
        }
        auto groupEnd = [&](int start, size_t level) {
            int r = start + 1;
            while (r < rows && breakLevel[size_t(r)] > int(level))
                ++r;
            return r - 1;
        };

        m_active = &parts;
        m_continuing = false;
        m_rowsPlaced = 0;
        m_currentRow = -1;
        m_groupRanges.assign(levels, {0, -1});
        m_repeatLevels = levels;

        // A column header never stays alone at the foot of a page.
        double needed = 0;
        for (const Band* h : parts.columnHeaders)
            needed += measure(*h);
        if (rows > 0) {
            for (size_t l = 0; l < levels; ++l) {
                m_groupRanges[l] = {0, groupEnd(0, l)};
                needed += measure(*parts.groupHeaders[l], ds, m_order[0]);
            }
            needed += measure(band, ds, m_order[0]);
        }
        ensureRoom(needed);
        const Band* names = columnNames(parts);
        QStringList titles;
        for (const Band* h : parts.columnHeaders) {
            BandInstance inst = placeBand(*h);
            if (!inst.visible)
                continue;
            if (h != names) {
                titles << cellsOf(inst).join(QLatin1Char(' '));
            } else if (!m_headerRecorded) {
                recordHeader(cellsOf(inst), parts);
                m_headerRecorded = true;
            }
        }
        m_sectionTitle = titles.isEmpty() ? band.name : titles.join(QLatin1Char(' '));
        m_groupTitles = QStringList(qsizetype(levels), QString());
        m_continuing = true;

        for (int r = 0; r < rows; ++r) {
            const int row = m_order[size_t(r)];
            const int level = breakLevel[size_t(r)];
            if (r > 0 && level < int(levels)) {
                for (size_t l = levels; l-- > size_t(level);)
                    closeGroup(parts, l, m_order[size_t(r - 1)]);
            }
            if (level < int(levels))
                for (size_t l = size_t(level); l < levels; ++l)
                    m_groupRanges[l] = {r, groupEnd(r, l)};
            // The group footers that follow this row keep it with them on their page.
            double footers = 0;
            for (size_t l = r + 1 < rows ? size_t(breakLevel[size_t(r + 1)]) : 0; l < levels; ++l)
                footers += groupFooterHeight(parts, l, row);
            if (level < int(levels)) {
                double need = measure(band, ds, row) + footers;
                for (size_t l = size_t(level); l < levels; ++l)
                    need += measure(*parts.groupHeaders[l], ds, row);
                // Groups that start here are not repeated on the new page: they print anew.
                m_repeatLevels = size_t(level);
                ensureRoom(need);
                for (size_t l = size_t(level); l < levels; ++l) {
                    const BandInstance header = placeBand(*parts.groupHeaders[l], ds, row);
                    m_groupTitles[qsizetype(l)] = groupTitleOf(header);
                }
                m_repeatLevels = levels;
            } else if (footers > 0) {
                ensureRoom(measure(band, ds, row) + footers);
            }
            m_eval.line = r + 1;
            m_currentRow = row;
            BandInstance inst = placeBand(band, ds, row);
            if (inst.visible)
                recordRow(rowOf(inst), parts);
            m_aggs.rowPrinted(parts.master, row, [this](const Aggregate& a, int r) { return rowValue(a, r); });
            ++m_rowsPlaced;
        }
        if (rows > 0)
            for (size_t l = levels; l-- > 0;)
                closeGroup(parts, l, m_order[size_t(rows - 1)]);
        m_eval.line = 0;
        m_active = nullptr;
        m_continuing = false;
        for (const Band* f : parts.footers)
            placeBand(*f);
    }

    double groupFooterHeight(const MasterParts& parts, size_t level, int lastRow)
    {
        double h = 0;
        for (const Band* f : parts.groupFooters)
            if (m_groupLevel.value(f, -1) == int(level))
                h += measure(*f, parts.dataSet, lastRow);
        return h;
    }

    void closeGroup(const MasterParts& parts, size_t level, int lastRow)
    {
        for (const Band* f : parts.groupFooters)
            if (m_groupLevel.value(f, -1) == int(level))
                placeBand(*f, parts.dataSet, lastRow);
    }

    void pass()
    {
        m_pages.clear();
        m_table.clear();
        m_values.clear();
        m_record.clear();
        m_recordColumns.clear();
        m_headerRecorded = false;
        m_eval.page = 0;
        m_eval.line = 0;
        m_active = nullptr;
        m_continuing = false;
        m_aggs.startPass();
        startPage();
        for (const auto& b : m_def->bands)
            if (b->type == BandType::MasterData)
                runMaster(*b);
        for (const auto& b : m_def->bands)
            if (b->type == BandType::Summary)
                placeBand(*b);
        endPage(true);
        recordSingle();
    }

    std::shared_ptr<const ReportDefinition> m_def;
    PageSettings m_page;
    PrepareProgress m_progress;
    ReportEvaluator m_eval;
    Aggregates m_aggs;
    QHash<const Band*, MasterParts> m_masters;
    QHash<const Band*, int> m_groupLevel;
    TextFitter m_fitter;
    QHash<const ReportObject*, QString> m_pageCountTexts;  // object -> its band's name
    QHash<QString, ExportCell> m_record;  // texts marked with a column name
    QStringList m_recordColumns;
    bool m_titleColumn = false;   // the export leads with a group's or a section's title
    bool m_headerRecorded = false;
    QString m_sectionTitle;
    QStringList m_groupTitles;

    std::vector<PreparedPage> m_pages;
    std::vector<QStringList> m_table;
    std::vector<QVariantList> m_values;
    double m_y = 0;
    double m_bodyTop = 0;
    bool m_titleOnPage = false;
    size_t m_repeatLevels = 0;
    const MasterParts* m_active = nullptr;
    bool m_continuing = false;
    int m_rowsPlaced = 0;
    int m_currentRow = -1;
    std::vector<std::pair<int, int>> m_groupRanges;  // positions in m_order
    std::vector<int> m_order;                         // the active master's rows in print order
};

} // namespace

PreparedReport layOut(std::shared_ptr<const ReportDefinition> definition, const QHash<QString, ReportDataSet*>& dataSets,
                      const PageSettings& page, const QDateTime& now, const PrepareProgress& progress)
{
    Preparer preparer(std::move(definition), dataSets, page, now, progress);
    return preparer.run();
}

} // namespace report
