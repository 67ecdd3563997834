/*
 * Makes text-only tool bars and buttons. The style sheet set on the bar applies to every
 * QToolButton that is its child, so buttons made by toolBarButton take on the frame and the
 * gradient once they are placed on that bar.
 */
#include "ui/ToolBar.h"

#include <QToolBar>
#include <QToolButton>

QToolBar* makeToolBar(QWidget* parent)
{
    auto* toolBar = new QToolBar(parent);
    // A zero icon size leaves room for the text alone.
    toolBar->setIconSize(QSize(0, 0));
    toolBar->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #9BB8D8; border-radius: 3px; padding: 4px 10px; margin: 2px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #9BCDFF); }"
        "QToolButton:hover { border-color: #3A78B8; }"
        "QToolButton:pressed, QToolButton:focus { border: 1px solid #123C69; }"));
    return toolBar;
}

QToolButton* toolBarButton(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(objectName);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(84, 30);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoRaise(false);
    return b;
}
