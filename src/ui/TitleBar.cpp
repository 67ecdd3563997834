/*
 * Fills in a Motif hints record that asks for a border and a title, with moving as the only
 * function. On X11 it writes that record straight to the window's _MOTIF_WM_HINTS property over
 * the XCB connection Qt already uses.
 */
#include "ui/TitleBar.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

MotifWmHints titleWithoutButtonsHints()
{
    MotifWmHints hints;
    hints.flags = MotifWmHints::FunctionsFlag | MotifWmHints::DecorationsFlag;
    hints.functions = MotifWmHints::FuncMove;
    hints.decorations = MotifWmHints::DecorBorder | MotifWmHints::DecorTitle;
    return hints;
}

void removeTitleBarButtons(QWidget* window)
{
    // Without a native window there is no X window id to set the property on.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle())
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return;
    const MotifWmHints hints = titleWithoutButtonsHints();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->windowHandle()->winId()),
                        atom->atom, atom->atom, 32, 5, &hints);
    xcb_flush(connection);
    free(atom);
}
