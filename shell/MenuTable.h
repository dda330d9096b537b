#pragma once
// The menu bar of the main window as a table: each menu with its items in menu
// order, by control name (and index for the control arrays). The window
// builds the menus from it and sends every item to the handler of its control.

#include <QList>
#include <QString>

struct MenuItemDef {
    QString control;  // "mnu_Tiaojian"; separators carry their own names
    int index = -1;   // element of a control array, -1 for a single item
    QString caption;  // empty for a separator
    bool hidden = false;
    bool isSeparator() const { return caption.isEmpty(); }
    // "mnu_Tiaojian(110)" or "mnu_Exit"
    QString key() const;
};

struct MenuDef {
    QString control;
    QString caption;
    bool hidden = false;
    QList<MenuItemDef> items;
};

namespace MenuTable {
const QList<MenuDef> &mainMenus();
// The condition tab an item of mnu_Tiaojian selects: its index modulo 100.
inline int conditionTabOf(int menuIndex) { return menuIndex % 100; }
}  // namespace MenuTable
