// The menu bar on the top row with its four pull-down menus (Projekt, Seite, Zeichen,
// Pinsel). It remembers, until the program ends, which pull-down was open last and which
// item of each pull-down was chosen last.
#pragma once

#include <array>
#include <string_view>

#include "platform/Types.h"

// The items of the four pull-downs in their order on the screen, pull-down by pull-down;
// the value is the code RunMenuBar gives back. A ...Line is a separator: shown, never
// highlighted or chosen. A new item goes where it stands in its pull-down; the compiler
// then names the two places that want it: its text (MenuItemText) and its command (the
// menu table of the main loop).
enum class MenuItem : Byte {
    // Projekt
    NewProject,
    LoadProject,
    AddProject,
    SaveProject,
    SaveProjectAs,
    Export,
    ProjectLine1,
    LoadPicture,
    ProjectLine2,
    StartShow,
    ContinueShow,
    ProjectLine3,
    Info,
    EndProgram,
    // Seite
    PreviousPage,
    NextPage,
    FirstPage,
    LastPage,
    GoToPage,
    PageLine1,
    ClearPage,
    RecolourPage,
    PageLine2,
    CopyPage,
    RemovePage,
    ImportText,
    PageLine3,
    JumpData,
    PageLine4,
    TestPageCommands,
    // Zeichen
    Palette,
    CharactersLine1,
    PickCharacter,
    CharactersLine2,
    Undo,
    Redo,
    // Pinsel
    SingleLineBrush,
    DoubleLineBrush,
    CharacterBrush,
    BrushLine,
    ColourBrush,
    BlinkOn,
    BlinkOff,
    // No item: the menu was left with Esc.
    None,
};
inline constexpr int MenuItemCount = static_cast<int>(MenuItem::None);

// The text of an item as its pull-down shows it; a separator is a row of dashes.
CountedString MenuItemText(MenuItem item);
bool IsMenuSeparator(MenuItem item);

// One pull-down: the cells of its name on the bar, the column and width of an item's
// highlight, its items (inclusive), and the item highlighted when it opens.
struct MenuLayoutRow {
    Byte BarCol;
    Byte BarWidth;
    Byte ItemCol;
    Byte ItemWidth;
    MenuItem FirstItem;
    MenuItem RememberedItem;
    MenuItem LastItem;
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

// Shows the bar and runs the pull-downs until Enter (the chosen item) or Esc
// (MenuItem::None). The screen is put back exactly; the cursor gets the editing shape.
MenuItem RunMenuBar(const MenuBarStatus& status);
