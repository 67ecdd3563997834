#pragma once

#include "printing/designer/DataCatalog.h"

#include <QTreeWidget>

// The designer's data tree: data sets and their fields, the report's variables and the
// engine's functions. A field dragged onto a band becomes a text; a double click hands the
// item's expression to whoever edits one.
namespace report::design {

class DataTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DataTree(QWidget* parent = nullptr);

    void fill(const QList<CatalogDataSet>& dataSets, const QStringList& variables);
    // The expression an item stands for, in brackets; empty for a heading.
    static QString expressionOf(const QTreeWidgetItem* item);
    // What dragging the item carries: its expression as text, and a field's data set and name.
    static QMimeData* dragData(const QTreeWidgetItem* item);
    QTreeWidgetItem* fieldItem(const QString& dataSet, const QString& field) const;

signals:
    void expressionChosen(const QString& expression);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

} // namespace report::design
