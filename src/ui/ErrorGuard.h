#pragma once

#include <functional>

class QWidget;

// Runs one handler of a window. An error stops the handler and is shown to the person in a
// message box with a clear Turkish text, the technical words in its details area; the window
// stays open.
// Returns false when the handler stopped on an error.
bool guarded(QWidget* parent, const std::function<void()>& handler);
