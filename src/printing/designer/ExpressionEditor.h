#pragma once

#include "printing/designer/DataCatalog.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// Edits a text with [expressions] over the data tree; the engine's parser checks it, and a
// mistake is shown with the cursor on the character at fault.
namespace report::design {

class ExpressionEditor : public QDialog
{
    Q_OBJECT

public:
    ExpressionEditor(const QString& text, const QList<CatalogDataSet>& dataSets, const QStringList& variables,
                     QWidget* parent = nullptr);

    QString text() const;
    // Checks the text: true when it reads; otherwise the message is shown and the cursor put
    // where the mistake is.
    bool check();

    void accept() override;

private:
    QPlainTextEdit* m_edit = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace report::design
