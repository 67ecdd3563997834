#pragma once

#include "app/Program.h"
#include "common/ScriptedDialogs.h"
#include "common/TempDatabase.h"
#include "data/Connection.h"

#include <QTest>
#include <gtest/gtest.h>

// A program over a temporary folder whose connection is open on a fresh cash database, with
// the scripted dialog service in force.
struct CashFixture : ::testing::Test
{
    TempDatabase tmp;
    Program program{tmp.folder()};
    ScriptedDialogs dialogs;

    CashFixture() { tmp.openOn(program.connection()); }

    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return tmp.db.scalar(sql, params); }
    int count(const QString& table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

// Types into a widget as a person would: the old text is replaced.
inline void typeInto(QWidget* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, char(c.unicode()));
        else   // letters such as ş and İ, which the key table of the test library lacks
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
