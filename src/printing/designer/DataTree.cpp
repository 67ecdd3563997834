/*
 * Fills a drag-only tree with three headings: data sets with their fields, variables, and
 * functions. Each leaf stores the expression it inserts and, for a field, a "set\nfield" key. A
 * double click emits that expression. A drag carries it as plain text and, for a field, the key
 * under the canvas's field MIME type, which the canvas's drop handler splits back into set and
 * field.
 */
#include "printing/designer/DataTree.h"

#include "printing/designer/DesignCanvas.h"

#include <QMimeData>

namespace report::design {

namespace {

constexpr int kExpressionRole = Qt::UserRole;
constexpr int kFieldRole = Qt::UserRole + 1;  // "DataSet\nField" for a field

} // namespace

DataTree::DataTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("DataTree"));
    setHeaderLabels({QStringLiteral("Veri"), QStringLiteral("Açıklama")});
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Headings carry no expression, so double-clicking one emits nothing.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString e = expressionOf(item);
        if (!e.isEmpty())
            emit expressionChosen(e);
    });
}

void DataTree::fill(const QList<CatalogDataSet>& dataSets, const QStringList& variables)
{
    clear();
    auto* sets = new QTreeWidgetItem(this, {QStringLiteral("Veri Kümeleri")});
    for (const CatalogDataSet& ds : dataSets) {
        auto* set = new QTreeWidgetItem(sets, {ds.name});
        for (const QString& field : ds.fields) {
            auto* item = new QTreeWidgetItem(set, {field});
            item->setData(0, kExpressionRole, fieldText(ds.name, field));
            item->setData(0, kFieldRole, ds.name + QLatin1Char('\n') + field);
        }
    }
    auto* vars = new QTreeWidgetItem(this, {QStringLiteral("Değişkenler")});
    for (const QString& v : variables) {
        auto* item = new QTreeWidgetItem(vars, {v});
        // A variable is inserted as [<name>] and a function as its text in brackets.
        item->setData(0, kExpressionRole, QStringLiteral("[<%1>]").arg(v));
    }
    auto* functions = new QTreeWidgetItem(this, {QStringLiteral("İşlevler")});
    for (const CatalogFunction& f : engineFunctions()) {
        auto* item = new QTreeWidgetItem(functions, {f.text, f.description});
        item->setData(0, kExpressionRole, QStringLiteral("[%1]").arg(f.text));
    }
    // Data sets and variables open expanded; functions start collapsed.
    sets->setExpanded(true);
    vars->setExpanded(true);
    resizeColumnToContents(0);
}

QString DataTree::expressionOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kExpressionRole).toString() : QString();
}

QStringList DataTree::mimeTypes() const
{
    return {QLatin1String(DesignCanvas::kFieldMime), QStringLiteral("text/plain")};
}

QMimeData* DataTree::dragData(const QTreeWidgetItem* item)
{
    // Headings give no drag data. The returned object is new and not kept here; when called
    // through mimeData, the view's drag takes it.
    if (expressionOf(item).isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setText(expressionOf(item));
    const QString field = item->data(0, kFieldRole).toString();
    if (!field.isEmpty())
        data->setData(QLatin1String(DesignCanvas::kFieldMime), field.toUtf8());
    return data;
}

QMimeData* DataTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // Only the first item is dragged; single selection makes it the only one.
    return items.isEmpty() ? nullptr : dragData(items.first());
}

QTreeWidgetItem* DataTree::fieldItem(const QString& dataSet, const QString& field) const
{
    const QString key = dataSet + QLatin1Char('\n') + field;
    // Items are found by their visible text anywhere in the tree and then matched on the stored
    // key, so a same-named field of another set, or a variable of that name, is not returned.
    for (QTreeWidgetItem* item : findItems(field, Qt::MatchExactly | Qt::MatchRecursive))
        if (item->data(0, kFieldRole).toString() == key)
            return item;
    return nullptr;
}

} // namespace report::design
