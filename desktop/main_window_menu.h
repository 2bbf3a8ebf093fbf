// The main window's menu bar: the File menu and the corps menus, built from the
// screen's layout table and the rules' groups. The window connects the entries
// to what they do.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "screen.h"

class QAction;
class QMenu;
class QMenuBar;
class QString;

namespace tolvo::ui {

struct MainWindowMenu {
    QMenuBar* mainMenu = nullptr;
    QMenu* fileMenu = nullptr;
    QAction* exitEntry = nullptr;
    QAction* RegisterEntry = nullptr;  // opens the office's register window
    QAction* RulesEntry = nullptr;  // last of fileMenu, disabled: the set of rules in force
    std::array<QMenu*, 4> corpsMenus{};  // by tolvo::CorpsMenu
    std::vector<QAction*> corpsEntries;  // in the layout table's order

    QMenu* corpsMenu(tolvo::CorpsMenu menu) const { return corpsMenus[std::size_t(menu)]; }
    // The entry of a corps code; nullptr for a code the menus do not hold.
    QAction* corpsEntry(int code) const;
};

// Fills `bar` (styled already): File, then the corps menus, each submenu in its
// menu where its first entry comes, and every menu even when left empty.
// `rulesCaption` names the set of rules in force.
MainWindowMenu FillMainMenu(QMenuBar* bar, const tolvo::RuleSet& rules,
                            const QString& rulesCaption);

}  // namespace tolvo::ui
