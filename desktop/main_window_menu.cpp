/*
 * Fills the menu bar: File with exit, the register and a disabled caption naming the rules in
 * force, then the corps menus. A corps menu is created the first time an entry or a layout row
 * asks for it; a child menu first creates its parent. The rules decide which menu each corps entry
 * goes to, so a menu joins the bar or its parent where its first entry comes.
 */
#include "main_window_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>

#include "main_window_parts.h"
#include "main_window_texts.h"

namespace tolvo::ui {

// Pairs kCorpsEntries[i] with corpsEntries[i], which holds because FillMainMenu pushes exactly one
// action per table entry in table order; the first matching code wins.
QAction* MainWindowMenu::corpsEntry(int code) const
{
    for (std::size_t i = 0; i < tolvo::kCorpsEntries.size(); ++i)
        if (tolvo::kCorpsEntries[i].code == code) return corpsEntries[i];
    return nullptr;
}

MainWindowMenu FillMainMenu(QMenuBar* bar, const tolvo::RuleSet& rules, const QString& rulesCaption)
{
    MainWindowMenu m;
    m.mainMenu = bar;
    auto submenu = [](QWidget* parent, QMenu*& menu, const QString& caption) {
        menu = new QMenu(caption, parent);
        menu->setFont(main_window::TahomaFont(11, false));
        return menu;
    };
    // The blanks of a drop-down's entries pushed them right in a left-to-right
    // menu; in ours they would push them left, so the entries go without them.
    auto item = [](QMenu* parent, const QString& caption) {
        return parent->addAction(caption.trimmed());
    };

    bar->addMenu(submenu(bar, m.fileMenu, texts::FileMenuCaption()));
    m.exitEntry = item(m.fileMenu, texts::ExitCaption());
    m.RegisterEntry = item(m.fileMenu, QStringLiteral("سجل الموظفين"));
    m.RulesEntry = m.fileMenu->addAction(rulesCaption);
    m.RulesEntry->setEnabled(false);

    // A std::function, not a plain lambda, so that it can call itself for the parent. The slot in
    // m.corpsMenus memoizes the result.
    std::function<QMenu*(tolvo::CorpsMenu)> menuOf = [&](tolvo::CorpsMenu which) {
        QMenu*& menu = m.corpsMenus[std::size_t(which)];
        if (menu) return menu;
        const tolvo::MenuLayout& layout = tolvo::LayoutOf(which);
        const QString caption = texts::Padded(layout.before, layout.words, layout.after);
        // A menu whose parent is itself is top level and keeps its padded caption; a nested one is
        // trimmed like the entries.
        if (layout.parent == which) {
            bar->addMenu(submenu(bar, menu, caption));
        } else {
            QMenu* parent = menuOf(layout.parent);
            parent->addMenu(submenu(parent, menu, caption.trimmed()));
        }
        return menu;
    };
    for (const tolvo::CorpsEntry& entry : tolvo::kCorpsEntries)
        m.corpsEntries.push_back(
            item(menuOf(tolvo::MenuOf(entry, rules)), texts::Padded(entry.before, entry.words)));
    for (const tolvo::MenuLayout& layout : tolvo::kMenus)
        menuOf(layout.menu);  // even one left empty
    return m;
}

}  // namespace tolvo::ui
