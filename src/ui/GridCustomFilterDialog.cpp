/*
 * Builds a dialog of two condition rows, each an operator list and two value editors, from a
 * column's current filter, and reads them back into a GridColumnFilter on Tamam. The constructor
 * makes the editors through makeEditor, then setRow fills each operator list and wires it so the
 * editors follow the chosen operator. accept reads both rows through readRow and readEditor. An
 * amount that cannot be read shows a warning, focuses that editor and keeps the dialog open;
 * otherwise the result is stored for filter() and the dialog closes.
 */
#include "ui/GridCustomFilterDialog.h"

#include "ui/DateKeys.h"
#include "ui/DialogService.h"
#include "values/DisplayFormat.h"
#include "ui/GridFilter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Op = GridFilterCondition::Op;
// Item data of the empty entry that only the second row offers; readRow takes it to mean there is
// no second condition.
constexpr int NoCondition = -1;

// Blank and NotBlank test the field alone, so their value editor is disabled and never read.
bool takesValue(Op op) { return op != Op::Blank && op != Op::NotBlank; }

} // namespace

GridCustomFilterDialog::GridCustomFilterDialog(const QString& field, const QString& caption, FieldType type,
                                               const GridColumnFilter& current, QWidget* parent)
    : QDialog(parent), m_field(field), m_caption(caption), m_type(type)
{
    setWindowTitle(QStringLiteral("Özel Filtre"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Şu koşullara uyan satırları göster: <b>%1</b>").arg(caption.toHtmlEscaped()), this));

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // A filter with an empty field counts as none, so the first row starts on its first operator
    // with empty editors.
    const bool hasCurrent = !current.field.isEmpty();
    for (int r = 0; r < 2; ++r) {
        // Row 0 takes the current first condition and row 1 the optional second one; a missing
        // condition gives null, so its editors start blank.
        const GridFilterCondition* condition = r == 0 ? (hasCurrent ? &current.first : nullptr)
                                                      : (current.second ? &*current.second : nullptr);
        Row& row = m_rows[r];
        row.op = new QComboBox(this);
        row.op->setObjectName(QStringLiteral("op%1").arg(r + 1));
        // Both editors are made for every row; setRow shows the second one only while Between is
        // chosen.
        row.value = makeEditor(condition ? condition->value : QVariant());
        row.value2 = makeEditor(condition ? condition->value2 : QVariant());
        row.value->setObjectName(QStringLiteral("value%1").arg(r + 1));
        row.value2->setObjectName(QStringLiteral("value%1b").arg(r + 1));
        setRow(row, condition, r == 1);
        const int line = r == 0 ? 0 : 2;
        grid->addWidget(row.op, line, 0);
        grid->addWidget(row.value, line, 1);
        grid->addWidget(row.value2, line, 2);
        if (r == 0) {
            auto* join = new QHBoxLayout;
            m_and = new QRadioButton(QStringLiteral("VE"), this);
            m_or = new QRadioButton(QStringLiteral("VEYA"), this);
            (current.joinWithOr ? m_or : m_and)->setChecked(true);
            join->addWidget(m_and);
            join->addWidget(m_or);
            join->addStretch();
            grid->addLayout(join, 1, 0, 1, 3);
        }
    }

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    // The button box goes to the overridden accept so the values are checked before the dialog may
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &GridCustomFilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QWidget* GridCustomFilterDialog::makeEditor(const QVariant& value)
{
    // A date column gets a date edit that always holds a valid date: a missing or unreadable value
    // starts it on today.
    if (m_type == FieldType::DateTime) {
        auto* edit = new QDateEdit(this);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        DateKeys::install(edit);
        edit->setDate(value.toDate().isValid() ? value.toDate() : QDate::currentDate());
        return edit;
    }
    auto* edit = new QLineEdit(this);
    // A null or missing value leaves the line edit empty; Float and Integer values are written
    // with formatGeneral, the same form wordValue uses in the filter bar.
    if (value.isValid() && !value.isNull())
        edit->setText(m_type == FieldType::Float || m_type == FieldType::Integer ? formatGeneral(value.toDouble())
                                                                                 : value.toString());
    return edit;
}

void GridCustomFilterDialog::setRow(Row& row, const GridFilterCondition* condition, bool optional)
{
    // Unknown fields count as text, so only text-like columns are offered Like and NotLike.
    const bool text = m_type == FieldType::Text || m_type == FieldType::Memo || m_type == FieldType::Unknown;
    // Only the second row gets a leading empty entry; the first row always holds a condition.
    if (optional)
        row.op->addItem(QString(), NoCondition);
    for (Op op : {Op::Equal, Op::NotEqual, Op::Less, Op::LessOrEqual, Op::Greater, Op::GreaterOrEqual,
                  Op::Like, Op::NotLike, Op::Between, Op::Blank, Op::NotBlank}) {
        if (!text && (op == Op::Like || op == Op::NotLike))
            continue;
        row.op->addItem(gridOperatorName(op), int(op));
    }
    if (condition)
        row.op->setCurrentIndex(row.op->findData(int(condition->op)));
    // The lambda copies the Row, which holds only widget pointers, so it does not depend on the
    // reference it was given. It enables the first editor only for an operator that takes a value
    // and shows the second only for Between. It is run once right away so the editors match the
    // starting operator.
    const auto follow = [row] {
        const int op = row.op->currentData().toInt();
        row.value->setEnabled(op != NoCondition && takesValue(Op(op)));
        row.value2->setVisible(op == int(Op::Between));
    };
    connect(row.op, &QComboBox::currentIndexChanged, this, follow);
    follow();
}

std::optional<QVariant> GridCustomFilterDialog::readEditor(QWidget* editor) const
{
    // A date edit always yields a value, so only line edits can fail here.
    if (auto* date = qobject_cast<QDateEdit*>(editor))
        return QVariant(date->date());
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // For number columns spaces are removed first. An empty box gives an invalid QVariant, which
    // conditionSql writes as NULL, for example "([Giren] IS NULL)" for Equal. A text that
    // parseAmount rejects gives nullopt. Text columns return the text as typed.
    if (m_type == FieldType::Float || m_type == FieldType::Integer || m_type == FieldType::AutoNumber) {
        QString number = text;
        number.remove(QLatin1Char(' '));
        if (number.isEmpty())
            return QVariant();
        const auto amount = parseAmount(number);
        if (!amount)
            return std::nullopt;
        return QVariant(*amount);
    }
    return QVariant(text);
}

bool GridCustomFilterDialog::readRow(const Row& row, std::optional<GridFilterCondition>& out)
{
    // A row left on the empty entry leaves out untouched and still counts as read.
    const int op = row.op->currentData().toInt();
    if (op == NoCondition)
        return true;
    GridFilterCondition c;
    c.op = Op(op);
    if (takesValue(c.op)) {
        // The first editor is always read; the break skips the second one unless the operator is
        // Between.
        for (QWidget* editor : {row.value, row.value2}) {
            if (editor == row.value2 && c.op != Op::Between)
                break;
            const auto v = readEditor(editor);
            // Only a line edit can give nullopt here, so the cast holds; the warning names the
            // column's caption and the typed text.
            if (!v) {
                dialogs().message(this, amountErrorText(m_caption, static_cast<QLineEdit*>(editor)->text()),
                                  QStringLiteral("Uyarı"), DialogService::Icon::Warning);
                editor->setFocus();
                return false;
            }
            (editor == row.value ? c.value : c.value2) = *v;
        }
    }
    out = c;
    return true;
}

void GridCustomFilterDialog::accept()
{
    std::optional<GridFilterCondition> first, second;
    // The first row is read before the second, and a failure stops there, so at most one warning
    // shows. The first row has no empty entry, so a successful read always fills first and *first
    // can be taken.
    if (!readRow(m_rows[0], first) || !readRow(m_rows[1], second))
        return;
    // m_result is only set here, so filter() returns a default filter after İptal.
    m_result = GridColumnFilter{m_field, *first, second, m_or->isChecked()};
    QDialog::accept();
}
