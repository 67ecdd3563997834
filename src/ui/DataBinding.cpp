/*
 * Binds line edits and labels to one field of a Query's current row. currentValue reads the field
 * only when the query is open, has the field, and has a row or is editing one;
 * QueryModel::displayText then formats the value. DBEdit reloads its text through followQuery
 * whenever the query signals a change. onTextEdited parses typed text by field type and writes it
 * straight into the query. The flags m_dirty, m_invalid and m_writing keep its own writes and
 * unfinished typing from being overwritten. DBText recomputes its text on every query signal and,
 * when asked, elides it to the label's width.
 */
#include "ui/DataBinding.h"

#include "data/Query.h"
#include "values/DisplayFormat.h"
#include "ui/ErrorGuard.h"
#include "ui/QueryModel.h"

#include <QDate>
#include <QTimer>

namespace {

// With the query empty and not editing, there is no row to read, so a null value is returned.
QVariant currentValue(const Query* q, const QString& field)
{
    if (!q || !q->isOpen() || q->fieldIndex(field) < 0 || (q->isEmpty() && !q->isEditing()))
        return QVariant();
    return q->value(field);
}

// Reads a date typed through the date mask: day, month and year in the locale's order as the
// short date shows them; separators may be any non-digit.
std::optional<QDate> parseTypedDate(const QString& text)
{
    // Digit runs are collected and everything else splits them, so "05.03.2016" gives 05, 03,
    // 2016, read as day 5, month 3, year 2016. "5.3.16" (a two-digit year) and "31.02.2016" (no
    // such date) both give nothing.
    QStringList parts;
    QString digits;
    for (QChar c : text) {
        if (c.isDigit()) {
            digits += c;
        } else if (!digits.isEmpty()) {
            parts << digits;
            digits.clear();
        }
    }
    if (!digits.isEmpty())
        parts << digits;
    if (parts.size() != 3 || parts[2].size() != 4)
        return std::nullopt;
    const QDate d(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// True when the text holds no letter or digit other than the mask's blank character, so an
// untouched masked date counts as empty.
bool blankText(const QString& text, QChar blank)
{
    for (QChar c : text)
        if (c.isLetterOrNumber() && c != blank)
            return false;
    return true;
}

} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
}

void DBEdit::bind(Query* query, const QString& field)
{
    // Connections to the previous query are dropped first, so rebinding does not leave two queries
    // driving the edit.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_field = field;
    connect(query, &Query::rowsReset, this, [this] { followQuery(true); });
    connect(query, &Query::afterScroll, this, [this] { followQuery(true); });
    connect(query, &Query::afterPost, this, [this] { followQuery(true); });
    // A change to the current row is not forced, so it keeps text the user has typed but not yet
    // finished. Scrolling, posting and reset are forced and replace that text.
    connect(query, &Query::rowChanged, this, [this](int row) {
        if (m_query && row == m_query->recNo())
            followQuery(false);
    });
    // Leaving edit state, by post or cancel, reloads the stored value and drops any unwritten
    // typing.
    connect(query, &Query::stateChanged, this, [this] {
        if (m_query && !m_query->isEditing())
            followQuery(true);
    });
    followQuery(true);
}

QString DBEdit::caption() const
{
    if (m_query && m_query->fieldIndex(m_field) >= 0)
        return m_query->field(m_field).caption();
    return m_field;
}

void DBEdit::refresh()
{
    followQuery(true);
}

void DBEdit::followQuery(bool force)
{
    // m_writing stops the query's own change signals, raised while onTextEdited writes, from
    // reformatting the text under the cursor.
    if (m_writing || (!force && m_dirty))
        return;
    if (!m_query) {
        setText(QString());
        return;
    }
    const int fi = m_query && m_query->isOpen() ? m_query->fieldIndex(m_field) : -1;
    if (fi >= 0) {
        const Field& f = m_query->field(fi);
        // A text column with a size limits the length to that size; anything else gets 32767,
        // QLineEdit's usual maximum.
        const int length = (f.type == FieldType::Text && f.size > 0) ? f.size : 32767;
        if (maxLength() != length)
            setMaxLength(length);
        const QString mask = toQtInputMask(f.editMask);
        if (inputMask() != mask)
            setInputMask(mask);
    }
    // The text now comes from the data set, so both flags and the red error style are cleared.
    m_dirty = m_invalid = false;
    setText(QueryModel::displayText(*m_query, m_field, currentValue(m_query, m_field)));
    setStyleSheet(QString());
}

void DBEdit::onTextEdited(const QString& text)
{
    if (!m_query || !m_query->isOpen() || m_query->fieldIndex(m_field) < 0)
        return;
    // The text counts as typed even when it turns out invalid, so non-forced reloads leave it on
    // screen.
    m_dirty = true;
    const Field& f = m_query->field(m_field);
    QVariant value;
    bool ok = true;
    switch (f.type) {
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::AutoNumber:
        if (!text.trimmed().isEmpty()) {
            // The amount formats put a blank before the decimals ("1.250 ,00"); a blank never
            // means anything inside a number.
            QString number = text;
            number.remove(QLatin1Char(' '));
            const auto d = parseAmount(number);
            // Integer types accept only whole numbers: "12,5" gives 12.5, which differs from 12,
            // so it is refused. Empty text leaves value null, and null is written.
            ok = d.has_value() && (f.type == FieldType::Float || *d == double(qint64(*d)));
            if (ok)
                value = f.type == FieldType::Float ? QVariant(*d) : QVariant(qint64(*d));
        }
        break;
    case FieldType::DateTime: {
        const QString mask = inputMask();
        // For a mask such as "99.99.9999;_" the blank is the last character after ';'; a mask
        // without ';' uses a space.
        const QChar blank = mask.contains(QLatin1Char(';')) ? mask.back() : QLatin1Char(' ');
        if (!blankText(text, blank)) {
            const auto d = parseTypedDate(text);
            ok = d.has_value();
            if (ok)
                value = *d;
        }
        break;
    }
    default:
        value = text;
        break;
    }
    m_invalid = !ok;
    setStyleSheet(m_invalid ? QStringLiteral("QLineEdit { color: #B00000; }") : QString());
    if (!ok)
        return;
    // m_writing is set around the write. If the query has no row and is not editing, nothing is
    // written and the text stays typed.
    m_writing = true;
    guarded(window(), [&] {
        if (!m_query->isEditing()) {
            if (m_query->isEmpty())
                return;
            m_query->edit();
        }
        m_query->setValue(m_field, value);
    });
    m_writing = false;
}

QString DBEdit::invalidTextMessage() const
{
    if (!m_invalid)
        return QString();
    const FieldType type = (m_query && m_query->fieldIndex(m_field) >= 0) ? m_query->field(m_field).type : FieldType::Unknown;
    if (type == FieldType::DateTime)
        return QStringLiteral("%1 bölümüne yazılan \"%2\" geçerli bir tarih değil.\rTarihi gün.ay.yıl biçiminde yazınız (örnek: 05.03.2016).")
            .arg(caption(), text());
    // Only numeric fields can be invalid apart from dates, so every other case gets the amount
    // message.
    return amountErrorText(caption(), text());
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Typing replaces the whole value, as in the other edits of the program.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

DBText::DBText(QWidget* parent) : QLabel(parent)
{
}

void DBText::bind(Query* query, const QString& field)
{
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_field = field;
    // Every signal refreshes, rowChanged for any row included, so the label never keeps a stale
    // value.
    connect(query, &Query::rowsReset, this, &DBText::refresh);
    connect(query, &Query::afterScroll, this, &DBText::refresh);
    connect(query, &Query::rowChanged, this, &DBText::refresh);
    connect(query, &Query::stateChanged, this, &DBText::refresh);
    refresh();
}

void DBText::refresh()
{
    m_text = m_query ? QueryModel::displayText(*m_query, m_field, currentValue(m_query, m_field)) : QString();
    showText();
}

void DBText::setElided(bool elided)
{
    m_elided = elided;
    QSizePolicy policy = sizePolicy();
    // The Ignored horizontal policy lets the layout give the label any width, so the elided text
    // does not widen the layout.
    policy.setHorizontalPolicy(elided ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    setSizePolicy(policy);
    showText();
}

void DBText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_elided)
        showText();
}

void DBText::showText()
{
    // Before the label is shown its contentsRect is not final, so it is elided only once visible;
    // resizeEvent elides it again.
    if (!m_elided || !isVisible()) {   // laid out only once shown
        setText(m_text);
        return;
    }
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, contentsRect().width());
    setText(shown);
    // The full text becomes the tool tip only when it was cut; when it fits, the tool tip is
    // cleared.
    setToolTip(shown == m_text ? QString() : m_text);
}
