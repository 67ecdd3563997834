// The ledger grid's column filters: the filter bar, the drop-down of values and the custom filter.
#include "ui/LedgerGrid.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "values/TurkishText.h"
#include "ui/DialogService.h"
#include "ui/ElidedLabel.h"
#include "ui/ErrorGuard.h"
#include "ui/GridCustomFilterDialog.h"
#include "ui/GridFilter.h"
#include "ui/GridFilterPopup.h"
#include "ui/LedgerHeader.h"
#include "ui/LedgerView.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// How many distinct values a filter drop-down lists before it asks for a search text.
constexpr int DistinctLimit = 300;

// A value as the database keeps it, turned into the field's kind for a filter condition.
QVariant typedValue(const Query& query, const QString& field, const QVariant& stored)
{
    // Fields the query doesn't know, and null values, are returned as stored.
    const int fi = query.fieldIndex(field);
    if (fi < 0 || stored.isNull())
        return stored;
    switch (query.field(fi).type) {
    case FieldType::DateTime: {
        // Only the first ten characters are read as an ISO date, so any time part is dropped. Text
        // that gives no valid date is returned as stored.
        const QDate d = QDate::fromString(stored.toString().left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : stored;
    }
    case FieldType::Float: return stored.toDouble();
    case FieldType::Integer:
    case FieldType::AutoNumber: return stored.toLongLong();
    case FieldType::Boolean: return stored.toBool();
    // Every other field kind is compared as text.
    default: return stored.toString();
    }
}

} // namespace

// ---- filter

QString LedgerGrid::filterText() const
{
    // The column filters join only while the filter is active. The search over the visible columns
    // is always added, and empty parts are dropped before the AND join, so no filter and no search
    // give an empty string.
    QStringList parts;
    if (m_filterActive)
        parts << gridFilterCondition(m_filters);
    QList<GridSearchColumn> searched;
    const Query* q = query();
    for (int i = 0; q && i < m_columns.size(); ++i) {
        const int fi = q->fieldIndex(m_columns[i].field);
        if (fi < 0 || m_grid->isColumnHidden(i))
            continue;
        // Only text and memo columns, and float and integer columns (marked true), take part in
        // the search. Other kinds, AutoNumber and dates among them, are left out.
        const FieldType type = q->field(fi).type;
        if (type == FieldType::Text || type == FieldType::Memo)
            searched.append({m_columns[i].field, false});
        else if (type == FieldType::Float || type == FieldType::Integer)
            searched.append({m_columns[i].field, true});
    }
    parts << gridSearchCondition(m_searchBoxText, searched);
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" AND "));
}

void LedgerGrid::setSearchText(const QString& text, bool announce)
{
    // An unchanged text returns without asking changeAllowed. With announce false the text is
    // stored but filterChanged is not emitted.
    if (text == m_searchBoxText || !changeAllowed())
        return;
    m_searchBoxText = text;
    if (announce)
        Q_EMIT filterChanged();
}

void LedgerGrid::replaceFilter(const GridColumnFilter* filter, const QString& field)
{
    // The new list is built on a copy: every filter of the same field (by sameGridField) goes,
    // then the given one is appended, so a field keeps at most one filter and a null filter only
    // removes. An unchanged result or a refused change leaves m_filters, the headers and the bar
    // untouched.
    QList<GridColumnFilter> filters = m_filters;
    filters.removeIf([&](const GridColumnFilter& f) { return sameGridField(f.field, field); });
    if (filter)
        filters.append(*filter);
    if (filters == m_filters || !changeAllowed())
        return;
    m_filters = filters;
    filtersChanged();
    Q_EMIT filterChanged();
}

void LedgerGrid::setColumnFilter(const GridColumnFilter& filter) { replaceFilter(&filter, filter.field); }
void LedgerGrid::removeColumnFilter(const QString& field) { replaceFilter(nullptr, field); }

void LedgerGrid::clearFilter()
{
    // An empty filter list, or a refused change, returns without emitting filterChanged.
    if (m_filters.isEmpty() || !changeAllowed())
        return;
    m_filters.clear();
    filtersChanged();
    Q_EMIT filterChanged();
}

void LedgerGrid::setFilterActive(bool active)
{
    if (m_filterActive == active || !changeAllowed())
        return;
    m_filterActive = active;
    filtersChanged();
    Q_EMIT filterChanged();
}

// Shows the filter in the bar and on the headers.
void LedgerGrid::filtersChanged()
{
    // A filter whose field has no column marks no header section but still appears in the bar's
    // words.
    QSet<int> filtered;
    for (const GridColumnFilter& f : m_filters)
        if (const int i = columnIndex(f.field); i >= 0)
            filtered.insert(i);
    m_header->setFilteredSections(filtered);
    // The bar shows whenever filters exist, even while they are switched off; the words are then
    // only greyed.
    m_filterBar->setVisible(!m_filters.isEmpty());
    m_filterWords->setElidedText(gridFilterWords(m_filters, [this](const QString& field) { return captionOf(field); }));
    m_filterWords->setEnabled(m_filterActive);
    // The blocker lets the check box take m_filterActive without emitting its own toggle signal.
    const QSignalBlocker block(m_filterCheck);
    m_filterCheck->setChecked(m_filterActive);
}

GridFilterPopup* LedgerGrid::openFilterPopup(const QString& field)
{
    Query* q = query();
    const int column = columnIndex(field);
    // No popup opens while filtering is off, without a query, or for a field with no column; the
    // caller then gets nullptr.
    if (!m_filtering || !q || column < 0)
        return nullptr;
    // The source is called with the popup's search text and asks the base table afresh each time
    // for at most DistinctLimit distinct values, within m_valueScope's list when it is set. An
    // error caught by guarded leaves the entries gathered so far; no connection or base table
    // gives none.
    auto source = [this, field](const QString& search) {
        QList<GridFilterPopup::Entry> entries;
        Query* q = query();
        if (!q || !q->connection() || q->baseTable().isEmpty())
            return entries;
        guarded(this, [&] {
            const QStringList scope = m_valueScope ? m_valueScope() : QStringList();
            const QVariantList values = gridDistinctValues(*q->connection(), q->baseTable(), field, search, DistinctLimit, scope);
            for (const QVariant& stored : values) {
                // The stored value is turned into the field's kind, so a Value choice builds its
                // Equal condition with a typed value.
                const QVariant value = typedValue(*q, field, stored);
                entries.append({value, QueryModel::displayText(*q, field, value)});
            }
        });
        return entries;
    };
    auto* popup = new GridFilterPopup(source, DistinctLimit, this);
    // Every choice replaces only this field's filter: All removes it, Custom opens the dialog, and
    // Blank, NotBlank and Value set a single condition.
    connect(popup, &GridFilterPopup::chosen, this, [this, field](GridFilterPopup::Choice choice, const QVariant& value) {
        using Op = GridFilterCondition::Op;
        switch (choice) {
        case GridFilterPopup::Choice::All: removeColumnFilter(field); break;
        case GridFilterPopup::Choice::Custom: editCustomFilter(field); break;
        case GridFilterPopup::Choice::Blank: setColumnFilter({field, {Op::Blank, {}, {}}, std::nullopt, false}); break;
        case GridFilterPopup::Choice::NotBlank: setColumnFilter({field, {Op::NotBlank, {}, {}}, std::nullopt, false}); break;
        case GridFilterPopup::Choice::Value: setColumnFilter({field, {Op::Equal, value, {}}, std::nullopt, false}); break;
        }
    });
    // The popup opens just below the column's section, at the section's left edge; a section
    // scrolled partly off the left is clamped to 0.
    popup->move(m_header->mapToGlobal(QPoint(std::max(0, m_header->sectionViewportPosition(column)), m_header->height())));
    popup->show();
    // Focus goes to the search field when the popup shows one, otherwise to the list.
    if (popup->searchField()->isHidden())
        popup->list()->setFocus();
    else
        popup->searchField()->setFocus();
    return popup;
}

bool LedgerGrid::editCustomFilter(const QString& field)
{
    Query* q = query();
    const int fi = q ? q->fieldIndex(field) : -1;
    GridColumnFilter current;
    // The last matching filter wins, so the dialog starts from the field's current filter or from
    // a default one. A field the query lacks is edited as text.
    for (const GridColumnFilter& f : m_filters)
        if (sameGridField(f.field, field))
            current = f;
    GridCustomFilterDialog dialog(field, captionOf(field), fi >= 0 ? q->field(fi).type : FieldType::Text, current, this);
    if (dialogs().showModal(&dialog) != QDialog::Accepted)
        return false;
    // True means only that the dialog was accepted; setColumnFilter may still find nothing changed
    // or have the change refused.
    setColumnFilter(dialog.filter());
    return true;
}
