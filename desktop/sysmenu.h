// Captions of the system menu of the program's window (the menu of its taskbar
// button). Windows only; elsewhere there is no such menu to rename.
#pragma once

class QWidget;

namespace tolvo::ui {

#ifdef _WIN32
void RenameSystemMenu(QWidget* window);
#else
inline void RenameSystemMenu(QWidget*) {}
#endif

}  // namespace tolvo::ui
