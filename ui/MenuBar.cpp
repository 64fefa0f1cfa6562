#include "ui/MenuBar.h"

#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/InputEvents.h"
#include "ui/Screen.h"

namespace {

const CountedString Separator19(19, '-');
const CountedString Separator22(22, '-');
const CountedString Separator26(26, '-');

constexpr std::array<MenuLayoutRow, 4> StartLayout = {{
    {2, 9, 3, 21, 0, 0, 13},      // Projekt
    {11, 7, 10, 28, 14, 15, 29},  // Seite
    {18, 9, 17, 24, 30, 30, 32},  // Zeichen
    {27, 8, 25, 24, 33, 35, 39},  // Pinsel
}};

constexpr Byte BarAttr = 0x70;
constexpr Byte HighlightAttr = 0x07;

// The project's name as the bar shows it: the one file tree is drive C, then the file
// name without its extension, cut so that it ends before the logo at column 74.
CountedString DriveAndName(const CountedString& projectFileName) {
    CountedString name = SplitPath(projectFileName).Name;
    return "C:" + name.substr(0, 10);
}

void WriteBar(const MenuBarStatus& status) {
    WriteAt(1, 1, "  Projekt  Seite  Zeichen  Pinsel");
    WriteAt(38, 1, status.Overwrite ? "<Über>"_cp : "<Einf>"_cp);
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

// The entries of pull-down m, top to bottom: its item codes, then, after a separator
// (SeparatorEntry), the items added to it.
constexpr int SeparatorEntry = -1;
std::vector<int> Entries(int m) {
    const MenuLayoutRow& L = MenuLayout[static_cast<std::size_t>(m)];
    std::vector<int> entries;
    for (int i = L.FirstItem; i <= L.LastItem; ++i) entries.push_back(i);
    bool first = true;
    for (const AddedMenuItem& a : AddedMenuItems) {
        if (a.Menu != m) continue;
        if (first) entries.push_back(SeparatorEntry);
        first = false;
        entries.push_back(a.Code);
    }
    return entries;
}

bool Selectable(int entry) {
    return entry != SeparatorEntry && !IsMenuSeparator(entry);
}

// What a click on the screen hit while pull-down L is open: a menu's name on the bar, an
// item that can be chosen, or the open pull-down elsewhere (its frame, a separator).
struct MenuClick {
    int menu = -1;
    int item = -1;
    bool inside = false;
};

MenuClick ClickedAt(const MenuLayoutRow& L, const std::vector<int>& entries, int col, int row) {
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
        int entry = entries[static_cast<std::size_t>(row - 3)];
        if (Selectable(entry)) click.item = entry;
    }
    return click;
}

// Runs one pull-down until an item is chosen, Esc, or Left/Right; cur is the item.
MenuExit RunPullDown(const MenuLayoutRow& L, int& cur) {
    const std::vector<int> entries = Entries(LastMenu);
    const int count = static_cast<int>(entries.size());
    FillAttr(L.BarCol, 1, L.BarWidth, 1, HighlightAttr);
    Window pullDown = OpenWindow(L.ItemCol - 1, 2, L.ItemWidth + 2, count + 2, "", 1, BarAttr);
    SelectWindow(pullDown);
    for (int k = 0; k < count; ++k) {
        WriteText(" ");
        WriteText(MenuItemText(entries[static_cast<std::size_t>(k)], L.ItemWidth - 2));
        if (k + 1 < count) WriteText("\r\n");  // never after the last: no scrolling
    }
    cur = L.RememberedItem;
    int pos = 0;  // where cur stands among the entries
    while (pos + 1 < count && entries[static_cast<std::size_t>(pos)] != cur) ++pos;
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
        if (key != 0) continue;
        Byte scan = ReadKey();
        if (scan == Scan::Input) {
            const InputEvent& e = LastInputEvent();
            if (e.kind != InputEvent::Press) continue;
            MenuClick click = ClickedAt(L, entries, e.Col, e.Row);
            if (click.menu >= 0 && click.menu != LastMenu) {
                LastMenu = static_cast<Byte>(click.menu);
                exit = MenuExit::Changed;
                break;
            }
            if (click.item >= 0) {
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
            if (!Selectable(cur)) moveTo(pos - 1);
        } else if (scan == Scan::Down) {
            highlight(BarAttr);
            if (pos + 1 < count) moveTo(pos + 1);
            if (!Selectable(cur)) moveTo(pos + 1);
        }
    }
    FillAttr(L.BarCol, 1, L.BarWidth, 1, BarAttr);
    CloseWindow(pullDown);
    return exit;
}

}  // namespace

const std::array<CountedString, MenuItemCount> MenuItems = {
    // Projekt
    "neu erstellen", "laden", "hinzufügen"_cp, "speichern     <F1!>", "speichern unter ...",
    "exportieren ...", Separator19, "Grafik laden", Separator19, "Ablauf starten",
    "Ablauf fortsetzen", Separator19, "Info", "Programmende",
    // Seite
    "zur vorherigen Seite  <F2>", "zur nächsten Seite    <F3>"_cp, "zur ersten Seite",
    "zur letzte Seite", "zur Seite...", Separator26, "Seite löschen"_cp, "Seite einfärben"_cp,
    Separator26, "Seite kopieren auf ...<F8>", "Seite entfernen", "Text importieren", Separator26,
    "Sprungdaten eingeben <F9>", Separator26, "Seitenbefehle testen <F10>",
    // Zeichen
    "Farbpalette      <F4!>", Separator22, "Sonderzeichen ... <F5>",
    // Pinsel
    "Linienpinsel ────"_cp, "Linienpinsel ════"_cp, "Sonderzeichen ... <F6>", Separator22,
    "Farbpinsel        <F7>", "Zeichen blinken", "Zeichen normal"};

std::array<MenuLayoutRow, 4> MenuLayout = StartLayout;
Byte LastMenu = 0;

bool IsMenuSeparator(int code) {
    if (code < 0 || code >= MenuItemCount) return false;  // added items are never separators
    const CountedString& text = MenuItems[static_cast<std::size_t>(code)];
    return text.size() > 1 && text[1] == '-';
}

const std::array<AddedMenuItem, 2> AddedMenuItems = {{
    {2, UndoMenuItem, "rückgängig    <Strg+Z>"_cp},
    {2, RedoMenuItem, "wiederholen   <Strg+Y>"},
}};

CountedString MenuItemText(int code, int separatorWidth) {
    if (code >= 0 && code < MenuItemCount) return MenuItems[static_cast<std::size_t>(code)];
    for (const AddedMenuItem& a : AddedMenuItems)
        if (a.Code == code) return a.Text;
    return CountedString(static_cast<std::size_t>(separatorWidth), '-');
}

void InitMenuBar() {
    LastMenu = 0;
    MenuLayout = StartLayout;
}

Byte RunMenuBar(const MenuBarStatus& status) {
    SetCursorShape(4);
    Window bar = OpenWindow(1, 1, 80, 1, "", 0, BarAttr);
    SelectWindow(bar);
    WriteBar(status);
    int cur = NoMenuItem;
    for (;;) {
        MenuLayoutRow& L = MenuLayout[LastMenu];
        MenuExit exit = RunPullDown(L, cur);
        if (exit == MenuExit::Chosen) {
            L.RememberedItem = static_cast<Byte>(cur);
            break;
        }
        if (exit == MenuExit::Cancelled) {
            cur = NoMenuItem;
            break;
        }
    }
    CloseWindow(bar);
    SetCursorShape(0);
    return static_cast<Byte>(cur);
}
