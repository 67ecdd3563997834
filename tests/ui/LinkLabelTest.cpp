/*
 * Checks that LinkLabel emits clicked for a left click released over it and for Return, Enter and
 * Space, but not for a release outside it or for other keys. It also checks that the label takes
 * strong focus, shows a pointing-hand cursor and bold text. A second test sends enter and leave
 * events and then gives the label tab focus. It expects the active colour and an underline while
 * the label is hovered or focused, and the normal colour otherwise.
 */
#include "ui/LinkLabel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(LinkLabel, PressedByMouseAndKeyboard)
{
    LinkLabel label(QStringLiteral("Kasa Defteri"));
    label.resize(200, 30);
    label.show();
    QSignalSpy clicked(&label, &LinkLabel::clicked);

    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicked.size(), 1);
    // A press that leaves the label before its release is no click.
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    // Point (400, 10) lies outside the label, which is 200 pixels wide, so the release does not
    // count and clicked stays at 1.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(400, 10));
    EXPECT_EQ(clicked.size(), 1);

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(&label, key);
    EXPECT_EQ(clicked.size(), 4);
    QTest::keyClick(&label, Qt::Key_A);
    EXPECT_EQ(clicked.size(), 4);

    EXPECT_EQ(label.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(label.font().bold());
}

TEST(LinkLabel, TurnsRedUnderTheMouseAndWithTheFocus)
{
    LinkLabel label(QStringLiteral("Kasa Defteri"));
    label.show();
    EXPECT_EQ(label.textColour(), LinkLabel::normalColour());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&label, &enter);
    EXPECT_EQ(label.textColour(), LinkLabel::activeColour());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    EXPECT_EQ(label.textColour(), LinkLabel::normalColour());

    QApplication::setActiveWindow(&label);
    label.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(label.hasFocus());
    EXPECT_EQ(label.textColour(), LinkLabel::activeColour());
    EXPECT_TRUE(label.font().underline());
}
