/*
 * Runs a menu on the top screen row by keyboard and mouse and returns the chosen item as an enum
 * value. RunMenuBar puts up the bar and then calls RunPullDown in a loop; one call serves one open
 * pull-down, and a move to another menu ends that call with LastMenu already set to the new index.
 * LastMenu and MenuLayout are the shared state: they outlive a run, so the next one opens where
 * the last one stood. Which items a pull-down holds follows from the order of the MenuItem values,
 * and whether an item can be highlighted follows from its text.
 */
#include "ui/MenuBar.h"

#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/InputEvents.h"
#include "ui/Screen.h"

namespace {

// Each length is the ItemWidth of its pull-down less 2 (21, 24 and 28 give 19, 22 and 26):
// RunPullDown writes one space before the text, and one cell stays free at the right.
const CountedString Separator19(19, '-');
const CountedString Separator22(22, '-');
const CountedString Separator26(26, '-');

// A pull-down holds its items up to the one before the next pull-down's first.
constexpr MenuItem Before(MenuItem next) {
    // PreviousPage has the value 14, so Before gives 13, which is EndProgram. The argument must
    // not be the very first item, whose value 0 has no predecessor.
    return static_cast<MenuItem>(static_cast<Byte>(next) - 1);
}
// The bar cells of the menus touch: 2 + 9 = 11, 11 + 7 = 18, 18 + 9 = 27. The name cells include a
// space on either side of the name, so the columns must move together with the text in WriteBar.
// Seite and Pinsel start with a remembered item that is not their first.
constexpr std::array<MenuLayoutRow, 4> StartLayout = {{
    {2, 9, 3, 21, MenuItem::NewProject, MenuItem::NewProject, Before(MenuItem::PreviousPage)},
    {11, 7, 10, 28, MenuItem::PreviousPage, MenuItem::NextPage, Before(MenuItem::Palette)},
    {18, 9, 17, 24, MenuItem::Palette, MenuItem::Palette, Before(MenuItem::SingleLineBrush)},
    {27, 8, 25, 24, MenuItem::SingleLineBrush, MenuItem::CharacterBrush, Before(MenuItem::None)},
}};

constexpr Byte BarAttr = 0x70;
// The same two colours as BarAttr with foreground and background swapped. Highlighting changes
// attributes only, so the text under it need not be written again.
constexpr Byte HighlightAttr = 0x07;

// The project's name as the bar shows it: the one file tree is drive C, then the file
// name without its extension, cut so that it ends before the logo at column 74.
CountedString DriveAndName(const CountedString& projectFileName) {
    // At most 2 + 10 = 12 characters, which from column 62 reach column 73.
    CountedString name = SplitPath(projectFileName).Name;
    return "C:" + name.substr(0, 10);
}

void WriteBar(const MenuBarStatus& status) {
    WriteAt(1, 1, "  Projekt  Seite  Zeichen  Pinsel");
    WriteAt(38, 1, status.Overwrite ? "<Über>"_cp : "<Einf>"_cp);
    // The number and brackets follow at the cursor. With three digits in both numbers,
    // "Seite:255(255)" takes 14 cells, columns 47 to 60, and stays clear of the file name at 62.
    WriteAt(47, 1, "Seite:");
    WriteNumber(status.Page);
    WriteText("(");
    WriteNumber(status.PageCount);
    WriteText(")");
    WriteAt(62, 1, DriveAndName(status.ProjectFileName));
    GotoXY(74, 1);
    WriteLogo();
}

enum class MenuExit { Chosen, Cancelled, Changed };

// The items of pull-down m, top to bottom.
std::vector<MenuItem> Entries(int m) {
    const MenuLayoutRow& L = MenuLayout[static_cast<std::size_t>(m)];
    std::vector<MenuItem> entries;
    // Counts in int because the enum has no increment; both ends belong to the pull-down,
    // separators included, so an index here is also the item's row offset.
    for (int i = static_cast<int>(L.FirstItem); i <= static_cast<int>(L.LastItem); ++i)
        entries.push_back(static_cast<MenuItem>(i));
    return entries;
}

// What a click on the screen hit while pull-down L is open: a menu's name on the bar, an
// item that can be chosen, or the open pull-down elsewhere (its frame, a separator).
struct MenuClick {
    int menu = -1;
    MenuItem item = MenuItem::None;
    bool inside = false;
};

// Takes absolute screen cells. The frame's top is row 2, so entry k stands on row k + 3. Projekt
// has 14 entries: lastRow is 16, the frame ends on row 17, and columns 2 to 24 count as inside. A
// click at column 5, row 5 gives entries[2], AddProject.
MenuClick ClickedAt(const MenuLayoutRow& L, const std::vector<MenuItem>& entries, int col,
                    int row) {
    MenuClick click;
    if (row == 1) {
        for (int m = 0; m < 4; ++m)
            if (col >= MenuLayout[m].BarCol && col < MenuLayout[m].BarCol + MenuLayout[m].BarWidth)
                click.menu = m;
        click.inside = true;  // the bar itself
        return click;
    }
    int lastRow = static_cast<int>(entries.size()) + 2;
    click.inside = col >= L.ItemCol - 1 && col <= L.ItemCol + L.ItemWidth && row <= lastRow + 1;
    if (col >= L.ItemCol && col < L.ItemCol + L.ItemWidth && row >= 3 && row <= lastRow) {
        MenuItem entry = entries[static_cast<std::size_t>(row - 3)];
        if (!IsMenuSeparator(entry)) click.item = entry;
    }
    return click;
}

// Runs one pull-down until an item is chosen, Esc, or Left/Right; cur is the item.
MenuExit RunPullDown(const MenuLayoutRow& L, MenuItem& cur) {
    const std::vector<MenuItem> entries = Entries(LastMenu);
    const int count = static_cast<int>(entries.size());
    FillAttr(L.BarCol, 1, L.BarWidth, 1, HighlightAttr);
    // The frame adds one cell on each side, so the inside begins exactly at ItemCol on row 3,
    // where highlight and ClickedAt expect the first entry.
    Window pullDown = OpenWindow(L.ItemCol - 1, 2, L.ItemWidth + 2, count + 2, "", 1, BarAttr);
    SelectWindow(pullDown);
    for (int k = 0; k < count; ++k) {
        WriteText(" ");
        WriteText(MenuItemText(entries[static_cast<std::size_t>(k)]));
        if (k + 1 < count) WriteText("\r\n");  // never after the last: no scrolling
    }
    cur = L.RememberedItem;
    // The search stops at the last entry even without a match, so pos is a valid index in any
    // case.
    int pos = 0;  // where cur stands among the entries
    while (pos + 1 < count && entries[static_cast<std::size_t>(pos)] != cur) ++pos;
    // Captures pos by reference: the old line must be set back to BarAttr before moveTo changes
    // pos, or its highlight would stay behind.
    auto highlight = [&](Byte attr) { FillAttr(L.ItemCol, pos + 3, L.ItemWidth, 1, attr); };
    auto moveTo = [&](int p) {
        pos = p;
        cur = entries[static_cast<std::size_t>(pos)];
    };
    MenuExit exit;
    for (;;) {
        highlight(HighlightAttr);
        Byte key = ReadKey();
        if (key == KeyEnter) {
            exit = MenuExit::Chosen;
            break;
        }
        if (key == KeyEsc) {
            exit = MenuExit::Cancelled;
            break;
        }
        // A zero byte announces a second one with the scan code. Other plain keys are dropped
        // here, before the second read could swallow the key after them.
        if (key != 0) continue;
        Byte scan = ReadKey();
        if (scan == Scan::Input) {
            const InputEvent& e = LastInputEvent();
            if (e.kind != InputEvent::Press) continue;
            MenuClick click = ClickedAt(L, entries, e.Col, e.Row);
            // A click on the name of the menu already open falls through to the continue below and
            // leaves it open, as do clicks on a separator, the frame or an empty part of the bar.
            if (click.menu >= 0 && click.menu != LastMenu) {
                LastMenu = static_cast<Byte>(click.menu);
                exit = MenuExit::Changed;
                break;
            }
            if (click.item != MenuItem::None) {
                highlight(BarAttr);
                cur = click.item;
                exit = MenuExit::Chosen;
                break;
            }
            if (click.menu < 0 && !click.inside) {
                exit = MenuExit::Cancelled;
                break;
            }
            continue;
        }
        if (scan == Scan::Left) {
            // Wraps by hand, 0 to 3 and in the branch below 3 to 0, because LastMenu is used
            // directly as an index into four rows.
            LastMenu = LastMenu == 0 ? 3 : static_cast<Byte>(LastMenu - 1);
            exit = MenuExit::Changed;
            break;
        }
        if (scan == Scan::Right) {
            LastMenu = LastMenu == 3 ? 0 : static_cast<Byte>(LastMenu + 1);
            exit = MenuExit::Changed;
            break;
        }
        // Up and Down stop at the ends and step over a separator.
        if (scan == Scan::Up) {
            highlight(BarAttr);
            if (pos > 0) moveTo(pos - 1);
            // One extra step is enough because no pull-down begins or ends with a separator or has
            // two in a row. From LoadPicture at 7, Up lands on ProjectLine1 at 6 and goes on to
            // Export at 5. A new separator must keep to this.
            if (IsMenuSeparator(cur)) moveTo(pos - 1);
        } else if (scan == Scan::Down) {
            highlight(BarAttr);
            if (pos + 1 < count) moveTo(pos + 1);
            if (IsMenuSeparator(cur)) moveTo(pos + 1);
        }
    }
    FillAttr(L.BarCol, 1, L.BarWidth, 1, BarAttr);
    CloseWindow(pullDown);
    return exit;
}

}  // namespace

CountedString MenuItemText(MenuItem item) {
    switch (item) {
        case MenuItem::NewProject:
            return "neu erstellen";
        case MenuItem::LoadProject:
            return "laden";
        case MenuItem::AddProject:
            return "hinzufügen"_cp;
        case MenuItem::SaveProject:
            return "speichern     <F1!>";
        case MenuItem::SaveProjectAs:
            return "speichern unter ...";
        case MenuItem::Export:
            return "exportieren ...";
        case MenuItem::LoadPicture:
            return "Grafik laden";
        case MenuItem::StartShow:
            return "Ablauf starten";
        case MenuItem::ContinueShow:
            return "Ablauf fortsetzen";
        case MenuItem::Info:
            return "Info";
        case MenuItem::EndProgram:
            return "Programmende";
        case MenuItem::ProjectLine1:
        case MenuItem::ProjectLine2:
        case MenuItem::ProjectLine3:
            return Separator19;

        case MenuItem::PreviousPage:
            return "zur vorherigen Seite  <F2>";
        case MenuItem::NextPage:
            return "zur nächsten Seite    <F3>"_cp;
        case MenuItem::FirstPage:
            return "zur ersten Seite";
        case MenuItem::LastPage:
            return "zur letzte Seite";
        case MenuItem::GoToPage:
            return "zur Seite...";
        case MenuItem::ClearPage:
            return "Seite löschen"_cp;
        case MenuItem::RecolourPage:
            return "Seite einfärben"_cp;
        case MenuItem::CopyPage:
            return "Seite kopieren auf ...<F8>";
        case MenuItem::RemovePage:
            return "Seite entfernen";
        case MenuItem::ImportText:
            return "Text importieren";
        case MenuItem::JumpData:
            return "Sprungdaten eingeben <F9>";
        case MenuItem::TestPageCommands:
            return "Seitenbefehle testen <F10>";
        case MenuItem::PageLine1:
        case MenuItem::PageLine2:
        case MenuItem::PageLine3:
        case MenuItem::PageLine4:
            return Separator26;

        case MenuItem::Palette:
            return "Farbpalette      <F4!>";
        case MenuItem::PickCharacter:
            return "Sonderzeichen ... <F5>";
        case MenuItem::Undo:
            return "rückgängig    <Strg+Z>"_cp;
        case MenuItem::Redo:
            return "wiederholen   <Strg+Y>";
        case MenuItem::CharactersLine1:
        case MenuItem::CharactersLine2:
            return Separator22;

        case MenuItem::SingleLineBrush:
            return "Linienpinsel ────"_cp;
        case MenuItem::DoubleLineBrush:
            return "Linienpinsel ════"_cp;
        case MenuItem::CharacterBrush:
            return "Sonderzeichen ... <F6>";
        case MenuItem::ColourBrush:
            return "Farbpinsel        <F7>";
        case MenuItem::BlinkOn:
            return "Zeichen blinken";
        case MenuItem::BlinkOff:
            return "Zeichen normal";
        case MenuItem::BrushLine:
            return Separator22;

        case MenuItem::None:
            break;
    }
    return "";
}

// Looks at the second character only, so an ordinary item must not have a dash there. The size
// test covers the empty text of None.
bool IsMenuSeparator(MenuItem item) {
    const CountedString text = MenuItemText(item);
    return text.size() > 1 && text[1] == '-';
}

// A working copy: RunMenuBar writes remembered items into it, while StartLayout keeps the values
// that InitMenuBar restores.
std::array<MenuLayoutRow, 4> MenuLayout = StartLayout;
Byte LastMenu = 0;

void InitMenuBar() {
    LastMenu = 0;
    MenuLayout = StartLayout;
}

MenuItem RunMenuBar(const MenuBarStatus& status) {
    SetCursorShape(CursorShape::Hidden);
    // Without a frame the window is the whole row, so window columns equal screen columns and
    // WriteBar can use them as they are.
    Window bar = OpenWindow(1, 1, 80, 1, "", 0, BarAttr);
    SelectWindow(bar);
    WriteBar(status);
    MenuItem cur = MenuItem::None;
    for (;;) {
        // Fetched anew on each pass, since RunPullDown may have changed LastMenu.
        MenuLayoutRow& L = MenuLayout[LastMenu];
        MenuExit exit = RunPullDown(L, cur);
        if (exit == MenuExit::Chosen) {
            // Only a chosen item is remembered; one merely highlighted before Esc or a change of
            // menu is not.
            L.RememberedItem = cur;
            break;
        }
        if (exit == MenuExit::Cancelled) {
            // RunPullDown leaves the highlighted item in cur even on Esc, so it has to be cleared
            // for the caller.
            cur = MenuItem::None;
            break;
        }
    }
    CloseWindow(bar);
    SetCursorShape(CursorShape::Editing);
    return cur;
}
