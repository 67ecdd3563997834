#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons, one of them chosen, addressed by index.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr,
               Qt::Orientation orientation = Qt::Horizontal);

    int itemIndex() const;
    // An index outside the items chooses none.
    void setItemIndex(int index);
    QString itemText(int index) const { return m_items.value(index); }
    QStringList items() const { return m_items; }
    QRadioButton* button(int index) const;

Q_SIGNALS:
    // The person chose an item.
    void itemClicked(int index);

private:
    QStringList m_items;
    QButtonGroup* m_group = nullptr;
};
