#include "printing/ReportLayout.h"

#include "printing/ReportError.h"
#include "printing/ReportFormat.h"
#include "printing/TextFit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace report {

namespace {

struct Acc
{
    double sum = 0;
    int rows = 0;
    int values = 0;
    double min = 0;
    double max = 0;

    void add(const QVariant& v)
    {
        ++rows;
        if (!v.isValid() || v.isNull())
            return;
        const double d = toNumber(v);
        if (values == 0 || d < min)
            min = d;
        if (values == 0 || d > max)
            max = d;
        sum += d;
        ++values;
    }
    void merge(const Acc& o)
    {
        if (o.values > 0) {
            if (values == 0 || o.min < min)
                min = o.min;
            if (values == 0 || o.max > max)
                max = o.max;
        }
        sum += o.sum;
        rows += o.rows;
        values += o.values;
    }
    QVariant result(AggregateKind k) const
    {
        switch (k) {
        case AggregateKind::Sum: return sum;
        case AggregateKind::Count: return double(rows);
        case AggregateKind::Avg: return values ? sum / values : 0.0;
        case AggregateKind::Min: return values ? QVariant(min) : QVariant();
        case AggregateKind::Max: return values ? QVariant(max) : QVariant();
        }
        return {};
    }
};

struct AggInfo
{
    const Node* node = nullptr;
    const Band* master = nullptr;
    ReportDataSet* dataSet = nullptr;
    Acc page;
    Acc running;
    std::optional<Acc> total;
};

struct MasterParts
{
    const Band* master = nullptr;
    ReportDataSet* dataSet = nullptr;
    std::vector<const Band*> columnHeaders, groupHeaders, groupFooters, footers, carryHeaders, carryFooters;
};

struct BandInstance
{
    bool visible = true;
    double height = 0;
    std::vector<PreparedItem> items;
    std::vector<std::pair<double, QString>> cells;  // each text's left edge and whole text, for the data export
};

// An object's text and whether it prints a figure (a number format, or one numeric value).
struct TextValue
{
    QString text;
    bool numeric = false;
};

class Preparer : public EvalContext
{
public:
    Preparer(std::shared_ptr<const ReportDefinition> def, const QHash<QString, ReportDataSet*>& dataSets,
             const PageSettings& page, const QDateTime& now, const PrepareProgress& progress)
        : m_def(std::move(def)), m_dataSets(dataSets), m_page(page), m_now(now), m_progress(progress)
    {
        for (const Variable& v : m_def->variables)
            m_variables.insert(v.name.toLower(), {v.name, v.expression, nullptr, false, false});
    }

    PreparedReport run()
    {
        validate();
        pass();
        if (m_usesTotalPages) {
            m_totalPages = int(m_pages.size());
            pass();
        }
        PreparedReport out;
        out.definition = m_def;
        out.page = m_page;
        out.pages = std::move(m_pages);
        out.table = std::move(m_table);
        return out;
    }

    // EvalContext
    QVariant field(const Node& n) override
    {
        ReportDataSet* ds = m_dataSets.value(n.name.toLower());
        if (!ds)
            throw ReportError(QStringLiteral("\"%1\" veri kümesi bulunamadı.").arg(n.name));
        const int row = ds == m_overrideDs ? m_overrideRow : ds->currentRow();
        if (row < 0 || row >= ds->rowCount())
            return {};
        return ds->value(row, n.field);
    }

    QVariant variable(const Node& n) override
    {
        auto it = m_variables.find(n.name.toLower());
        if (it == m_variables.end())
            throw ReportError(QStringLiteral("\"%1\" değişkeni bulunamadı.").arg(n.name));
        VarState& v = *it;
        if (v.busy)
            throw ReportError(QStringLiteral("\"%1\" değişkeni kendisine başvuruyor.").arg(v.name));
        if (!v.expr)
            return {};
        v.busy = true;
        try {
            QVariant r = evaluate(*v.expr, *this);
            v.busy = false;
            return r;
        } catch (...) {
            v.busy = false;
            throw;
        }
    }

    QVariant aggregate(const Node& n) override
    {
        AggInfo& a = m_aggs[size_t(m_aggIds.value(&n))];
        const bool running = (n.op & 2) != 0;
        const Band* host = m_currentBand;
        const BandType hostType = host ? host->type : BandType::Summary;
        if (running) {
            if (hostType == BandType::MasterData && host == a.master && m_overrideDs == a.dataSet) {
                Acc acc = a.running;
                Acc one;
                one.add(rowValue(a, m_overrideRow));
                acc.merge(one);
                return acc.result(n.aggregate);
            }
            return a.running.result(n.aggregate);
        }
        if (hostType == BandType::PageFooter || hostType == BandType::CarryFooter)
            return a.page.result(n.aggregate);
        if ((hostType == BandType::GroupHeader || hostType == BandType::GroupFooter)
            && host->master.compare(a.master->name, Qt::CaseInsensitive) == 0) {
            const int level = m_groupLevel.value(host, -1);
            if (level >= 0 && level < int(m_groupRanges.size())) {
                Acc acc;
                for (int pos = m_groupRanges[size_t(level)].first; pos <= m_groupRanges[size_t(level)].second; ++pos)
                    acc.add(rowValue(a, m_order[size_t(pos)]));
                return acc.result(n.aggregate);
            }
        }
        if (!a.total) {
            Acc acc;
            const int rows = a.dataSet->rowCount();
            for (int r = 0; r < rows; ++r)
                acc.add(rowValue(a, r));
            a.total = acc;
        }
        return a.total->result(n.aggregate);
    }

    QVariant special(Special which) override
    {
        switch (which) {
        case Special::Page: return double(m_pageNo);
        case Special::TotalPages: return double(m_totalPages);
        case Special::Line: return double(m_line);
        case Special::Date: return m_now.date();
        case Special::Time: return m_now.time();
        case Special::Now: return m_now;
        }
        return {};
    }

private:
    struct VarState
    {
        QString name;
        QString expression;
        std::shared_ptr<Node> expr;
        bool busy = false;
        bool checked = false;
    };

    // Row override: inside a master band (and its groups) the walked row, elsewhere the
    // data set's current row.
    class RowScope
    {
    public:
        RowScope(Preparer& p, ReportDataSet* ds, int row) : m_p(p), m_ds(p.m_overrideDs), m_row(p.m_overrideRow)
        {
            p.m_overrideDs = ds;
            p.m_overrideRow = row;
        }
        ~RowScope()
        {
            m_p.m_overrideDs = m_ds;
            m_p.m_overrideRow = m_row;
        }

    private:
        Preparer& m_p;
        ReportDataSet* m_ds;
        int m_row;
    };

    QVariant rowValue(const AggInfo& a, int row)
    {
        if (a.node->aggregate == AggregateKind::Count)
            return 1.0;
        RowScope scope(*this, a.dataSet, row);
        return evaluate(*a.node->args[0], *this);
    }

    // ---- validation -------------------------------------------------------------------

    [[noreturn]] void failAt(const QString& where, const QString& what) const
    {
        throw ReportError(QStringLiteral("Rapor hazırlanamadı: %1: %2: %3").arg(m_def->origin, where, what));
    }

    void checkNode(const Node& root, const QString& where)
    {
        forEachNode(root, [&](const Node& n) {
            switch (n.kind) {
            case Node::Kind::Field: {
                ReportDataSet* ds = m_dataSets.value(n.name.toLower());
                if (!ds)
                    failAt(where, QStringLiteral("\"%1\" veri kümesi bulunamadı.").arg(n.name));
                if (!ds->hasField(n.field))
                    failAt(where, QStringLiteral("%1 veri kümesinde \"%2\" alanı bulunamadı.").arg(n.name, n.field));
                break;
            }
            case Node::Kind::Variable: {
                auto it = m_variables.find(n.name.toLower());
                if (it == m_variables.end())
                    failAt(where, QStringLiteral("\"%1\" değişkeni bulunamadı.").arg(n.name));
                if (!it->checked) {
                    it->checked = true;
                    if (!it->expression.trimmed().isEmpty()) {
                        try {
                            it->expr = std::shared_ptr<Node>(parseExpression(it->expression));
                        } catch (const ReportError& e) {
                            failAt(QStringLiteral("%1 değişkeni").arg(it->name), e.text());
                        }
                        checkNode(*it->expr, QStringLiteral("%1 değişkeni").arg(it->name));
                    }
                }
                break;
            }
            case Node::Kind::Aggregate: {
                const Band* m = nullptr;
                if (n.name.isEmpty()) {
                    for (const auto& b : m_def->bands)
                        if (b->type == BandType::MasterData) {
                            m = b.get();
                            break;
                        }
                    if (!m)
                        failAt(where, QStringLiteral("toplam için veri bandı yok."));
                } else {
                    m = m_def->findBand(n.name);
                    if (!m || m->type != BandType::MasterData)
                        failAt(where, QStringLiteral("toplam için \"%1\" veri bandı bulunamadı.").arg(n.name));
                }
                if (!m_aggIds.contains(&n)) {
                    m_aggIds.insert(&n, int(m_aggs.size()));
                    AggInfo a;
                    a.node = &n;
                    a.master = m;
                    a.dataSet = m_dataSets.value(m->dataSet.toLower());
                    m_aggs.push_back(a);
                }
                break;
            }
            case Node::Kind::Special:
                if (Special(n.op) == Special::TotalPages)
                    m_usesTotalPages = true;
                break;
            default:
                break;
            }
        });
    }

    void validate()
    {
        for (const auto& b : m_def->bands) {
            if (b->type == BandType::MasterData && !m_dataSets.contains(b->dataSet.toLower()))
                failAt(QStringLiteral("%1 bandı").arg(b->name),
                       QStringLiteral("\"%1\" veri kümesi bulunamadı.").arg(b->dataSet));
        }
        // The parsed trees belong to the shared definition and stay untouched: a run keeps
        // its aggregates by node.
        for (const auto& b : m_def->bands) {
            const QString where = QStringLiteral("%1 bandı").arg(b->name);
            for (const NodePtr* e : {&b->conditionExpr, &b->printIfExpr, &b->sortExpr})
                if (*e)
                    checkNode(**e, where);
            for (const auto& o : b->objects) {
                const QString at = QStringLiteral("%1, %2").arg(where, o->name);
                if (o->printIfExpr)
                    checkNode(*o->printIfExpr, at);
                for (const auto& seg : o->parsed.segments)
                    if (seg.expr)
                        checkNode(*seg.expr, at);
            }
        }
        for (const auto& b : m_def->bands) {
            if (b->type != BandType::MasterData)
                continue;
            MasterParts parts;
            parts.master = b.get();
            parts.dataSet = m_dataSets.value(b->dataSet.toLower());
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
                    failAt(QStringLiteral("%1 bandı").arg(parts.groupFooters[i]->name),
                           QStringLiteral("grup altlığının grup başlığı yok."));
                m_groupLevel.insert(parts.groupFooters[i], level);
            }
            m_titleColumn = m_titleColumn || !parts.groupHeaders.empty();
            m_masters.insert(b.get(), parts);
        }
        m_titleColumn = m_titleColumn || m_masters.size() > 1;
    }

    // ---- text ---------------------------------------------------------------------------

    QString formatValue(const ReportObject& o, const Node& expr, const QVariant& v)
    {
        QString numberFormat = o.numberFormat;
        QString dateFormat = o.dateFormat;
        if (numberFormat.isEmpty() && dateFormat.isEmpty() && expr.kind == Node::Kind::Field) {
            if (ReportDataSet* ds = m_dataSets.value(expr.name.toLower())) {
                const QString f = ds->displayFormat(expr.field);
                numberFormat = f;
                dateFormat = f;
            }
        }
        if (isNumber(v) && !numberFormat.isEmpty())
            return reportformat::number(numberFormat, v.toDouble());
        if (isDate(v) && !dateFormat.isEmpty()) {
            const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            return reportformat::dateTime(dateFormat, dt);
        }
        return defaultText(v);
    }

    TextValue textOf(const ReportObject& o, const QString& where)
    {
        TextValue out;
        out.numeric = !o.numberFormat.isEmpty();
        for (const auto& seg : o.parsed.segments) {
            if (!seg.expr) {
                out.text += seg.literal;
                continue;
            }
            try {
                const QVariant v = evaluate(*seg.expr, *this);
                if (o.parsed.soleExpression() && isNumber(v))
                    out.numeric = true;
                out.text += formatValue(o, *seg.expr, v);
            } catch (const ReportError& e) {
                failAt(QStringLiteral("%1, %2: [%3]").arg(where, o.name, seg.source), e.text());
            }
        }
        return out;
    }

    bool printIf(const Node* expr, const QString& where)
    {
        if (!expr)
            return true;
        try {
            return isTrue(evaluate(*expr, *this));
        } catch (const ReportError& e) {
            failAt(where, e.text());
        }
    }

    // Evaluates and measures a band; positions are relative to the band's top left corner.
    BandInstance layoutBand(const Band& b)
    {
        const Band* savedBand = m_currentBand;
        m_currentBand = &b;
        BandInstance inst;
        const QString where = QStringLiteral("%1 bandı").arg(b.name);
        if (!printIf(b.printIfExpr.get(), where)) {
            inst.visible = false;
            m_currentBand = savedBand;
            return inst;
        }
        inst.height = b.height;
        std::vector<double> originalBottoms;
        for (const auto& op : b.objects) {
            const ReportObject& o = *op;
            if (!printIf(o.printIfExpr.get(), QStringLiteral("%1, %2").arg(where, o.name)))
                continue;
            PreparedItem item;
            item.kind = o.kind;
            item.object = &o;
            item.rect = o.rect;
            if (o.kind == ReportObject::Kind::Text) {
                const TextValue value = textOf(o, where);
                const bool grows = b.stretch && o.wordWrap;
                FittedText fitted = m_fitter.fit(o, value.text, value.numeric,
                                                 grows ? -1.0 : std::max(0.0, o.rect.height() - 2 * kGapY));
                item.lines = std::move(fitted.lines);
                item.lineHeight = fitted.lineHeight;
                item.fontSize = fitted.fontSize;
                QString cell = value.text;
                cell = cell.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
                inst.cells.emplace_back(o.rect.left(), cell);
                if (!o.csvColumn.isEmpty() && !m_record.contains(o.csvColumn)) {
                    m_record.insert(o.csvColumn, cell);
                    m_recordColumns << o.csvColumn;
                }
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
        for (auto& it : inst.items) {
            if (it.kind != ReportObject::Kind::Text)
                continue;
            const double textHeight = it.lines.size() * it.lineHeight;
            if (textHeight > it.rect.height() + 0.01)
                it.clip = true;
            const Qt::Alignment v = it.object->vAlign;
            if (v & Qt::AlignVCenter)
                it.textTop = (it.rect.height() - textHeight) / 2;
            else if (v & Qt::AlignBottom)
                it.textTop = it.rect.height() - kGapY - textHeight;
            else
                it.textTop = kGapY;
        }
        m_currentBand = savedBand;
        return inst;
    }

    // ---- data export ----------------------------------------------------------------------

    // A band's texts from left to right, whole (not broken into lines).
    static QStringList cellsOf(const BandInstance& inst)
    {
        auto cells = inst.cells;
        std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList out;
        for (const auto& c : cells)
            out << c.second;
        return out;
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

    void recordRow(QStringList cells, const MasterParts& parts)
    {
        if (m_titleColumn)
            cells.prepend(parts.groupHeaders.empty() ? m_sectionTitle : m_groupTitles.join(QStringLiteral(" / ")));
        m_table.push_back(std::move(cells));
    }

    // A report without data rows exports its one record: the texts marked with a column name.
    void recordSingle()
    {
        if (!m_masters.isEmpty() || m_recordColumns.isEmpty())
            return;
        QStringList values;
        for (const QString& c : std::as_const(m_recordColumns))
            values << m_record.value(c);
        m_table = {m_recordColumns, values};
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
        ++m_pageNo;
        if (m_progress && !m_progress(m_pageNo))
            throw PrepareCancelled();
        m_y = m_page.margins.top();
        for (auto& a : m_aggs)
            a.page = Acc();
        const bool first = m_pageNo == 1;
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
                        RowScope scope(*this, m_active->dataSet, m_currentRow);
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
        const bool first = m_pageNo == 1;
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
        RowScope none(*this, nullptr, -1);
        endPage(false);
        startPage();
    }

    // Places a band, moving to a new page first when it does not fit. 'rowDs'/'row' give the
    // row the band prints (master and group bands).
    BandInstance placeBand(const Band& b, ReportDataSet* rowDs = nullptr, int row = -1)
    {
        std::optional<RowScope> scope;
        if (rowDs)
            scope.emplace(*this, rowDs, row);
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
        std::optional<RowScope> scope;
        if (rowDs)
            scope.emplace(*this, rowDs, row);
        BandInstance inst = layoutBand(b);
        return inst.visible ? inst.height : 0;
    }

    void ensureRoom(double needed)
    {
        if (m_y + needed > bottomLimit() + 0.001 && pageHasBody())
            newPage();
    }

    void accumulate(const MasterParts& parts, int row)
    {
        for (auto& a : m_aggs) {
            if (a.master != parts.master)
                continue;
            const QVariant v = rowValue(a, row);
            Acc one;
            one.add(v);
            a.page.merge(one);
            a.running.merge(one);
        }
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
                RowScope scope(*this, ds, r);
                try {
                    keys[size_t(r)] = evaluate(*band.sortExpr, *this);
                } catch (const ReportError& e) {
                    failAt(QStringLiteral("%1 bandı").arg(band.name), e.text());
                }
            }
            std::stable_sort(m_order.begin(), m_order.end(),
                             [&](int a, int b) { return compareValues(keys[size_t(a)], keys[size_t(b)]) < 0; });
        }

        // Where each row starts new groups: the outermost level whose value changes.
        std::vector<int> breakLevel(static_cast<size_t>(rows), static_cast<int>(levels));
        if (levels > 0) {
            std::vector<QVariant> previous(levels);
            for (int r = 0; r < rows; ++r) {
                RowScope scope(*this, ds, m_order[size_t(r)]);
                for (size_t l = 0; l < levels; ++l) {
                    const Band* g = parts.groupHeaders[l];
                    QVariant v;
                    try {
                        v = evaluate(*g->conditionExpr, *this);
                    } catch (const ReportError& e) {
                        failAt(QStringLiteral("%1 bandı").arg(g->name), e.text());
                    }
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
                QStringList header = cellsOf(inst);
                if (m_titleColumn)
                    header.prepend(titleColumnName(parts));
                m_table.push_back(header);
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
                    m_groupTitles[qsizetype(l)] = cellsOf(header).join(QLatin1Char(' '));
                }
                m_repeatLevels = levels;
            } else if (footers > 0) {
                ensureRoom(measure(band, ds, row) + footers);
            }
            m_line = r + 1;
            m_currentRow = row;
            BandInstance inst = placeBand(band, ds, row);
            if (inst.visible)
                recordRow(cellsOf(inst), parts);
            accumulate(parts, row);
            ++m_rowsPlaced;
        }
        if (rows > 0)
            for (size_t l = levels; l-- > 0;)
                closeGroup(parts, l, m_order[size_t(rows - 1)]);
        m_line = 0;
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
        m_record.clear();
        m_recordColumns.clear();
        m_headerRecorded = false;
        m_pageNo = 0;
        m_line = 0;
        m_active = nullptr;
        m_continuing = false;
        for (auto& a : m_aggs) {
            a.running = Acc();
            a.page = Acc();
        }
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
    QHash<QString, ReportDataSet*> m_dataSets;
    PageSettings m_page;
    QDateTime m_now;
    PrepareProgress m_progress;
    QHash<QString, VarState> m_variables;
    std::vector<AggInfo> m_aggs;
    QHash<const Node*, int> m_aggIds;
    QHash<const Band*, MasterParts> m_masters;
    QHash<const Band*, int> m_groupLevel;
    TextFitter m_fitter;
    QHash<QString, QString> m_record;  // csv column -> text, for a report without data rows
    QStringList m_recordColumns;
    bool m_titleColumn = false;   // the export leads with a group's or a section's title
    bool m_headerRecorded = false;
    QString m_sectionTitle;
    QStringList m_groupTitles;
    bool m_usesTotalPages = false;

    std::vector<PreparedPage> m_pages;
    std::vector<QStringList> m_table;
    int m_pageNo = 0;
    int m_totalPages = 0;
    int m_line = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    bool m_titleOnPage = false;
    size_t m_repeatLevels = 0;
    const Band* m_currentBand = nullptr;
    ReportDataSet* m_overrideDs = nullptr;
    int m_overrideRow = -1;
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
