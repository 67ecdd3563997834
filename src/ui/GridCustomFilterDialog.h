#pragma once

#include "data/Field.h"
#include "ui/LedgerGrid.h"

#include <QDialog>

class QComboBox;
class QRadioButton;
class QStackedWidget;
class QWidget;

// "(Özel...)": one or two conditions on a column joined with VE / VEYA. Dates are picked
// with a date edit, amounts typed the Turkish way ("1.234,50"), texts as they are (LIKE takes
// % and _). An amount that cannot be read keeps the dialog open with a clear message.
class GridCustomFilterDialog : public QDialog
{
    Q_OBJECT

public:
    GridCustomFilterDialog(const QString& field, const QString& caption, FieldType type,
                           const GridColumnFilter& current, QWidget* parent = nullptr);

    GridColumnFilter filter() const { return m_result; }

    // One condition row: its operator list and its two value editors (the second for Between).
    struct Row
    {
        QComboBox* op = nullptr;
        QWidget* value = nullptr;
        QWidget* value2 = nullptr;
    };
    const Row& row(int index) const { return m_rows[index]; }
    QRadioButton* orButton() const { return m_or; }

    void accept() override;

private:
    QWidget* makeEditor(const QVariant& value);
    std::optional<QVariant> readEditor(QWidget* editor) const;
    void setRow(Row& row, const GridFilterCondition* condition, bool optional);
    bool readRow(const Row& row, std::optional<GridFilterCondition>& out);

    QString m_field;
    QString m_caption;
    FieldType m_type;
    Row m_rows[2];
    QRadioButton* m_and = nullptr;
    QRadioButton* m_or = nullptr;
    GridColumnFilter m_result;
};
