#pragma once

#include <QtGlobal>

class QWidget;

// Windows that are left only through their own buttons show a title bar without buttons. Qt
// can hide the buttons' pictures but still lets the window manager offer "close" (and so a
// close box), so the window manager is told directly, through the Motif hints every X11
// window manager reads: a border and a title, no menu, no minimize, maximize or close, and
// the window may only be moved.
struct MotifWmHints
{
    quint32 flags = 0;
    quint32 functions = 0;
    quint32 decorations = 0;
    qint32 inputMode = 0;
    quint32 status = 0;

    static constexpr quint32 FunctionsFlag = 1u << 0;
    static constexpr quint32 DecorationsFlag = 1u << 1;
    static constexpr quint32 FuncAll = 1u << 0, FuncResize = 1u << 1, FuncMove = 1u << 2,
                             FuncMinimize = 1u << 3, FuncMaximize = 1u << 4, FuncClose = 1u << 5;
    static constexpr quint32 DecorAll = 1u << 0, DecorBorder = 1u << 1, DecorResizeHandle = 1u << 2,
                             DecorTitle = 1u << 3, DecorMenu = 1u << 4, DecorMinimize = 1u << 5,
                             DecorMaximize = 1u << 6;
};

MotifWmHints titleWithoutButtonsHints();

// Gives the window a title bar without buttons. Call it when the window is shown (its native
// window exists then); on other platforms than X11 the window's flags alone are used.
void removeTitleBarButtons(QWidget* window);
