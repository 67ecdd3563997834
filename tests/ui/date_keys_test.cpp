/*
 * Tests DateKeys in two ways. The pure dateAfterKey rule is fed a fixed today, so its results do
 * not depend on the clock. A QDateEdit with DateKeys installed is checked for typed dates,
 * shortcut keys, its popup calendar and the calendar's locale. The DateField fixture builds a
 * shown, focused date edit with a calendar popup and dd.MM.yyyy format before each widget test.
 */
#include "ui/DateKeys.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixed today for dateAfterKey: B and T jump to it, and an empty start date counts from it.
const QDate Today(2026, 12, 13);

TEST(DateKeys, KeysMoveTheDate)
{
    struct Case { int key; QString text; QDate from; QDate expected; };
    // Each case starts at a month or year edge. Plus on the last day of the year rolls into the
    // next year, and Minus from 1 March gives 28 February. Page Up and Page Down move one month
    // and clamp day 31 to 28.
    const QList<Case> cases = {
        {Qt::Key_Plus, QStringLiteral("+"), QDate(2026, 12, 31), QDate(2027, 1, 1)},
        {Qt::Key_Minus, QStringLiteral("-"), QDate(2026, 3, 1), QDate(2026, 2, 28)},
        {Qt::Key_PageUp, QString(), QDate(2026, 3, 31), QDate(2026, 2, 28)},
        {Qt::Key_PageDown, QString(), QDate(2026, 1, 31), QDate(2026, 2, 28)},
        {Qt::Key_B, QStringLiteral("b"), QDate(2020, 5, 5), Today},
        {Qt::Key_T, QStringLiteral("T"), QDate(2020, 5, 5), Today},
        {Qt::Key_Plus, QStringLiteral("+"), QDate(), Today.addDays(1)},   // an empty field starts from today
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateKeys::dateAfterKey(c.from, c.key, c.text, Today), c.expected) << c.from.toString().toStdString();
    // A key with no date meaning gives an empty result, which tests as false.
    EXPECT_FALSE(DateKeys::dateAfterKey(Today, Qt::Key_5, QStringLiteral("5"), Today));
    EXPECT_FALSE(DateKeys::dateAfterKey(Today, Qt::Key_A, QStringLiteral("a"), Today));
}

struct DateField : ::testing::Test
{
    QDateEdit edit;
    DateField()
    {
        edit.setCalendarPopup(true);
        edit.setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit.setDate(QDate(2026, 9, 1));
        DateKeys::install(&edit);
        edit.show();
        edit.setFocus();
        // Lets the show and focus settle before any key is sent.
        QTest::qWait(1);
    }
};

// A whole date typed after Home takes every part, with or without the dots.
TEST_F(DateField, TypedDateKeepsEveryPart)
{
    for (const QString& typed : {QStringLiteral("15.10.2026"), QStringLiteral("07112025"), QStringLiteral("5.3.2024")}) {
        QTest::keyClick(&edit, Qt::Key_Home);
        QTest::keyClicks(&edit, typed);
        const QDate expected = typed == QStringLiteral("15.10.2026") ? QDate(2026, 10, 15)
                             : typed == QStringLiteral("07112025")   ? QDate(2025, 11, 7)
                                                                     : QDate(2024, 3, 5);
        EXPECT_EQ(edit.date(), expected) << typed.toStdString();
    }
}

TEST_F(DateField, KeysInTheFieldAndItsCalendar)
{
    QTest::keyClick(&edit, Qt::Key_Plus);
    EXPECT_EQ(edit.date(), QDate(2026, 9, 2));
    QTest::keyClick(&edit, Qt::Key_PageDown);
    EXPECT_EQ(edit.date(), QDate(2026, 10, 2));
    QTest::keyClick(&edit, Qt::Key_Minus);
    EXPECT_EQ(edit.date(), QDate(2026, 10, 1));
    QTest::keyClick(&edit, Qt::Key_B);
    // Inside the widget, B gives QDate::currentDate() rather than the fixed Today above, and the
    // field is left showing text for it.
    EXPECT_EQ(edit.date(), QDate::currentDate());
    EXPECT_FALSE(edit.text().isEmpty());

    QCalendarWidget* calendar = edit.calendarWidget();
    calendar->setSelectedDate(QDate(2026, 3, 3));
    // The calendar may pass its focus to an inner view, so the key goes to whichever widget takes
    // focus for it.
    QWidget* target = calendar->focusProxy() ? calendar->focusProxy() : calendar;
    QTest::keyClick(target, Qt::Key_Minus);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 2));
}

// The calendar speaks Turkish on a machine set to English.
TEST_F(DateField, CalendarIsTurkishWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QDateEdit english;
    english.setCalendarPopup(true);
    DateKeys::install(&english);
    // The default locale is restored right after install. The Turkish month and day names then
    // show that install gave the calendar its own locale, whatever the default was.
    QLocale::setDefault(before);
    EXPECT_EQ(english.calendarWidget()->locale().monthName(11), QStringLiteral("Kasım"));
    EXPECT_EQ(english.calendarWidget()->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Pzt"));
}

} // namespace
