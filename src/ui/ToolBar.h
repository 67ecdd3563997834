#pragma once

#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

// The text tool bar of the list windows (box list, cash book): framed buttons with the
// program's button gradient and a visible focus.
QToolBar* makeToolBar(QWidget* parent);
QToolButton* toolBarButton(const QString& text, const QString& objectName, QWidget* parent);
