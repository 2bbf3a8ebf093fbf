// Work that nothing on screen needs before the main window is up (the hidden
// dialog's fonts, for one) runs right after the main window's first paint,
// so that the window does not wait for it.
#pragma once

#include <functional>

class QObject;

namespace tolvo::ui {

// Runs `work` once the main window has painted for the first time, at once if
// it has already; dropped if `context` is destroyed first.
void WhenMainWindowShown(QObject* context, std::function<void()> work);

// The main window's first paint: the queued work runs on the next turn of the
// event loop.
void MainWindowShown();

}  // namespace tolvo::ui
