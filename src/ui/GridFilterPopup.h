#pragma once

#include <QFrame>
#include <QVariant>
#include <functional>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The drop-down of a column's filter button: "(Tümü)", "(Özel...)", "(Boş)", "(Boş Olmayan)"
// and the column's distinct values read from the database. When the list is cut at its
// limit, a search field above it asks the database again for values that start with the text.
class GridFilterPopup : public QFrame
{
    Q_OBJECT

public:
    enum class Choice { All, Custom, Blank, NotBlank, Value };
    struct Entry { QVariant value; QString text; };
    // Gives the entries for a search text (empty: the first ones).
    using Source = std::function<QList<Entry>(const QString& search)>;

    GridFilterPopup(Source source, int limit, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }
    void choose(QListWidgetItem* item);

Q_SIGNALS:
    void chosen(GridFilterPopup::Choice choice, const QVariant& value);

private:
    void fill(const QString& search);

    Source m_source;
    int m_limit;
    QLineEdit* m_search;
    QListWidget* m_list;
};
