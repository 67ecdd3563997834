#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// QPointer<Query> needs the whole class wherever it converts, moc's files included.
#include "data/Query.h"

// An edit that shows one field of a data set's current row and edits it. It shows the value
// with the field's display format, carries the text column's length as its maximum length and
// the field's edit mask as its input mask, and follows the data set (scrolling, posting,
// reopening). Typing puts the data set into edit state and writes the value through at once;
// text that cannot be read as a value of the field (a half-typed date, "12a" in an amount) is
// kept on screen and marked, and is not written.
class DBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DBEdit(QWidget* parent = nullptr);

    void bind(Query* query, const QString& field);
    Query* query() const { return m_query; }
    QString fieldName() const { return m_field; }

    // False while the text on screen cannot be read as a value of the field.
    bool hasValidText() const { return !m_invalid; }
    // A clear Turkish text telling why the text on screen is refused (empty when it is valid).
    QString invalidTextMessage() const;

    // Shows the field's current value again, dropping what was typed and not written.
    void refresh();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void followQuery(bool force);
    void onTextEdited(const QString& text);
    QString caption() const;

    QPointer<Query> m_query;
    QString m_field;
    bool m_dirty = false;     // the text on screen was typed, not shown from the data set
    bool m_invalid = false;   // ... and it cannot be read as a value of the field
    bool m_writing = false;
};

// A label that shows one field of a data set's current row.
class DBText : public QLabel
{
    Q_OBJECT

public:
    explicit DBText(QWidget* parent = nullptr);
    void bind(Query* query, const QString& field);
    void refresh();
    // A text wider than the label ends in "…" (the whole text is the tool tip); the label then
    // takes the width its layout gives it instead of pushing its neighbours aside.
    void setElided(bool elided);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showText();

    QPointer<Query> m_query;
    QString m_field;
    QString m_text;
    bool m_elided = false;
};
