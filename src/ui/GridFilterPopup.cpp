/*
 * Shows a popup frame with a search box over a list of filter choices for a column. The list
 * always starts with four fixed entries, followed by the entries the source returns for the
 * current search text, and it is refilled on every edit of the box. Clicking or activating an item
 * closes the popup and emits chosen with that item's choice and value.
 */
#include "ui/GridFilterPopup.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
// The two roles just past Qt::UserRole carry each item's Choice and value.
constexpr int ChoiceRole = Qt::UserRole + 1;
constexpr int ValueRole = Qt::UserRole + 2;
}

GridFilterPopup::GridFilterPopup(Source source, int limit, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_source(std::move(source)), m_limit(limit),
      m_search(new QLineEdit(this)), m_list(new QListWidget(this))
{
    // With this attribute, the close() in choose also deletes the popup.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_search->setPlaceholderText(QStringLiteral("Ara..."));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    layout->addWidget(m_list);
    connect(m_search, &QLineEdit::textChanged, this, &GridFilterPopup::fill);
    connect(m_list, &QListWidget::itemClicked, this, &GridFilterPopup::choose);
    connect(m_list, &QListWidget::itemActivated, this, &GridFilterPopup::choose);
    fill(QString());
    // The search box shows only when the first, unsearched fill held at least m_limit entries
    // besides the four fixed ones. With a limit of 100, 104 items show it and 103 do not.
    m_search->setVisible(m_list->count() - 4 >= m_limit);
    resize(220, 300);
}

void GridFilterPopup::fill(const QString& search)
{
    m_list->clear();
    // The fixed entries keep the default invalid QVariant as their value.
    const auto add = [this](const QString& text, Choice choice, const QVariant& value = QVariant()) {
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(ChoiceRole, int(choice));
        item->setData(ValueRole, value);
    };
    add(QStringLiteral("(Tümü)"), Choice::All);
    add(QStringLiteral("(Özel...)"), Choice::Custom);
    add(QStringLiteral("(Boş)"), Choice::Blank);
    add(QStringLiteral("(Boş Olmayan)"), Choice::NotBlank);
    for (const Entry& e : m_source(search))
        add(e.text, Choice::Value, e.value);
}

void GridFilterPopup::choose(QListWidgetItem* item)
{
    if (!item)
        return;
    const auto choice = Choice(item->data(ChoiceRole).toInt());
    const QVariant value = item->data(ValueRole);
    // The popup is closed before emitting; with delete-on-close it is removed later, so the emit
    // still runs on a living object.
    close();
    Q_EMIT chosen(choice, value);
}
