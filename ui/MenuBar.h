// The menu bar on the top row with its four pull-down menus (Projekt, Seite, Zeichen,
// Pinsel). It remembers, until the program ends, which pull-down was open last and which
// item of each pull-down was chosen last.
#pragma once

#include <array>
#include <string_view>

#include "platform/Types.h"

// Item codes run through all four menus, 0..39; 40 means the menu was left with Esc.
inline constexpr int MenuItemCount = 40;
inline constexpr Byte NoMenuItem = 40;

// The item texts by code. A text whose second character is "-" is a separator: shown,
// never highlighted or chosen.
extern const std::array<CountedString, MenuItemCount> MenuItems;
bool IsMenuSeparator(int code);

// Items added to the bar, with codes after NoMenuItem: each stands in its pull-down below
// the last item there, after a separator.
struct AddedMenuItem {
    int Menu;  // 0..3
    Byte Code;
    CountedString Text;
};
inline constexpr Byte UndoMenuItem = NoMenuItem + 1, RedoMenuItem = NoMenuItem + 2;
extern const std::array<AddedMenuItem, 2> AddedMenuItems;
// The text of any item code; a separator of width dashes for anything else.
CountedString MenuItemText(int code, int separatorWidth);

// One pull-down: the cells of its name on the bar, the column and width of an item's
// highlight, its item codes (inclusive), and the item highlighted when it opens.
struct MenuLayoutRow {
    Byte BarCol;
    Byte BarWidth;
    Byte ItemCol;
    Byte ItemWidth;
    Byte FirstItem;
    Byte RememberedItem;
    Byte LastItem;
};
static_assert(sizeof(MenuLayoutRow) == 7);

extern std::array<MenuLayoutRow, 4> MenuLayout;
extern Byte LastMenu;  // 0..3, the pull-down that opens first

// LastMenu = 0 and every pull-down back to its first remembered item.
void InitMenuBar();

// What the bar shows beside the menu names.
struct MenuBarStatus {
    Byte Page;
    Byte PageCount;
    bool Overwrite;
    CountedString ProjectFileName;
};

// Shows the bar and runs the pull-downs until Enter (the chosen item code) or Esc
// (NoMenuItem). The screen is put back exactly; the cursor gets the editing shape.
Byte RunMenuBar(const MenuBarStatus& status);
