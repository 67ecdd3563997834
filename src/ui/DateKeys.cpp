/*
 * Adds cashier date keys to date fields through event filters. dateAfterKey holds the one rule for
 * every key, and isDateKey reuses it with fixed dates to decide whether a key is a date key at
 * all. Filter serves a QDateEdit together with its popup calendar and the calendar's children;
 * TextFilter serves a plain QLineEdit through read and write functions. Both swallow
 * ShortcutOverride for date keys so window shortcuts cannot take them, and act on KeyPress. Each
 * filter is parented to its edit and is deleted with it.
 */
#include "ui/DateKeys.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace DateKeys {

std::optional<QDate> dateAfterKey(const QDate& current, int key, const QString& text, const QDate& today)
{
    // An invalid current date starts from today: with today 10 March, "+" gives 11 March.
    const QDate base = current.isValid() ? current : today;
    switch (key) {
    case Qt::Key_Plus: return base.addDays(1);
    case Qt::Key_Minus: return base.addDays(-1);
    // Qt clamps to the month's last day, so 31 January with Page Down gives 29 February in a leap
    // year.
    case Qt::Key_PageUp: return base.addMonths(-1);
    case Qt::Key_PageDown: return base.addMonths(1);
    default: break;
    }
    // Letters are upper-cased first, so "b" and "t" work too.
    const QString letter = text.toUpper();
    if (letter == QStringLiteral("B") || letter == QStringLiteral("T"))
        return today;
    return std::nullopt;
}

namespace {

const QLocale& turkish()
{
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

bool isDateKey(const QKeyEvent* event)
{
    // Shift and the keypad flag are ignored, so a "+" that needs Shift, or the keypad's + and -,
    // still count. Ctrl or Alt rule the key out.
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // Both dates are valid, so only the key and its text decide whether a date comes back.
    return mods == Qt::NoModifier && dateAfterKey(QDate(2000, 1, 1), event->key(), event->text(), QDate(2000, 1, 2));
}

// Watches a date field and its calendar.
class Filter : public QObject
{
public:
    explicit Filter(QDateEdit* edit) : QObject(edit), m_edit(edit) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The calendar's locale is set again each time it is shown, so it opens in Turkish.
        if (event->type() == QEvent::Show && watched == m_edit->calendarWidget())
            m_edit->calendarWidget()->setLocale(turkish());
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (isDateKey(key)) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();   // a window's shortcut must not take these keys first
                return true;
            }
            moveTo(watched, key);
            return true;
        }
        // Other printable keys on the edit are passed to typedIntoPart, which may swallow a
        // repeated separator.
        return event->type() == QEvent::KeyPress && watched == m_edit && typedIntoPart(key);
    }

private:
    void moveTo(QObject* watched, const QKeyEvent* key)
    {
        // The calendar is used only with a popup. Keys on the calendar or its children move its
        // selection, and keys on the edit move the edit's date.
        QCalendarWidget* calendar = m_edit->calendarPopup() ? m_edit->calendarWidget() : nullptr;
        const bool inCalendar = calendar && watched != m_edit;
        const QDate current = inCalendar ? calendar->selectedDate() : m_edit->date();
        const auto next = dateAfterKey(current, key->key(), key->text(), QDate::currentDate());
        if (!next)
            return;
        if (inCalendar)
            calendar->setSelectedDate(*next);
        else
            m_edit->setDate(*next);
    }

    // Qt puts a digit typed before a full part in front of it and then drops it; a digit at the
    // start of a part starts that part afresh instead. A separator typed just after Qt moved on
    // to the next part by itself is already there and must not skip that part.
    bool typedIntoPart(const QKeyEvent* key)
    {
        if (key->text().isEmpty() || !key->text()[0].isPrint())
            return false;
        auto* line = m_edit->findChild<QLineEdit*>();
        if (!line)
            return false;
        // With a selection, its start is taken as the position where typing goes.
        const int pos = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        const QString text = line->text();
        // The cursor is at a part's start when it sits on a digit that has no digit before it.
        const bool partStart = pos < text.size() && text[pos].isDigit() && (pos == 0 || !text[pos - 1].isDigit());
        if (!partStart)
            return false;
        const QChar typed = key->text()[0];
        // In "15.|10.2026", a typed "." matches the separator just before the cursor and is
        // swallowed, so the month is not skipped.
        if (!typed.isDigit())
            return pos > 0 && typed == text[pos - 1];
        // Selecting the whole part makes the digit replace it; returning false lets Qt handle the
        // key.
        if (!line->hasSelectedText())
            m_edit->setSelectedSection(m_edit->sectionAt(m_edit->currentSectionIndex()));
        return false;
    }

    QDateEdit* m_edit;
};

// Watches a typed date field.
class TextFilter : public QObject
{
public:
    TextFilter(QLineEdit* edit, std::function<QDate()> read, std::function<void(const QDate&)> write)
        : QObject(edit), m_read(std::move(read)), m_write(std::move(write))
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isDateKey(key))
            return false;
        // Both event types are consumed, so the key's text, a "+" for example, is never typed into
        // the field. Only KeyPress changes the date.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            if (const auto next = dateAfterKey(m_read(), key->key(), key->text(), QDate::currentDate()))
                m_write(*next);
        return true;
    }

private:
    std::function<QDate()> m_read;
    std::function<void(const QDate&)> m_write;
};

} // namespace

void install(QLineEdit* edit, std::function<QDate()> read, std::function<void(const QDate&)> write)
{
    edit->installEventFilter(new TextFilter(edit, std::move(read), std::move(write)));
}

void install(QDateEdit* edit)
{
    // The edit itself also gets the Turkish locale, not only its calendar.
    edit->setLocale(turkish());
    auto* filter = new Filter(edit);
    edit->installEventFilter(filter);
    if (edit->calendarPopup()) {
        QCalendarWidget* calendar = edit->calendarWidget();
        calendar->setLocale(turkish());
        calendar->installEventFilter(filter);
        // Keys reach the calendar's focused child widget, not the calendar, so every existing
        // child is watched too.
        for (QWidget* child : calendar->findChildren<QWidget*>())
            child->installEventFilter(filter);
    }
}

} // namespace DateKeys
