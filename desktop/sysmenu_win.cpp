/*
 * Replaces the captions of the standard system-menu commands (close, maximise, restore, minimise,
 * move, size) of a window with the program's own texts, through the Win32 menu API. A null window,
 * or a window without a system menu, is left alone.
 */
#include "sysmenu.h"

#include <QWidget>
#include <string>

#include <windows.h>

#include "main_window_texts.h"

namespace tolvo::ui {

namespace {

void Rename(HMENU menu, UINT command, const QString& caption)
{
    const std::wstring text = caption.toStdWString();
    // Each entry keeps its command; only the caption changes.
    ModifyMenuW(menu, command, MF_BYCOMMAND | MF_STRING, command, text.c_str());
}

}  // namespace

void RenameSystemMenu(QWidget* window)
{
    if (!window) return;
    // winId creates the native window if it does not exist yet, so a handle is always available
    // here.
    HWND hwnd = reinterpret_cast<HWND>(window->winId());
    // FALSE returns the window's own modifiable copy of the menu instead of resetting it to the
    // default.
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    using namespace texts;
    Rename(menu, SC_CLOSE, SysClose());
    Rename(menu, SC_MAXIMIZE, QString::fromUtf8(kSysMaximise));
    Rename(menu, SC_RESTORE, QString::fromUtf8(kSysRestore));
    Rename(menu, SC_MINIMIZE, QString::fromUtf8(kSysMinimise));
    Rename(menu, SC_MOVE, QString::fromUtf8(kSysMove));
    Rename(menu, SC_SIZE, QString::fromUtf8(kSysSize));
}

}  // namespace tolvo::ui
