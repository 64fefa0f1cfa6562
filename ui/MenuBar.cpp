#include "ui/MenuBar.h"

#include <string>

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

// What a click on the screen hit while pull-down L is open: a menu's name on the bar, an
// item that can be chosen, or the open pull-down elsewhere (its frame, a separator).
struct MenuClick {
    int menu = -1;
    int item = -1;
    bool inside = false;
};

MenuClick ClickedAt(const MenuLayoutRow& L, int col, int row) {
    MenuClick click;
    if (row == 1) {
        for (int m = 0; m < 4; ++m)
            if (col >= MenuLayout[m].BarCol && col < MenuLayout[m].BarCol + MenuLayout[m].BarWidth)
                click.menu = m;
        click.inside = true;  // the bar itself
        return click;
    }
    int lastRow = L.LastItem - L.FirstItem + 3;
    click.inside = col >= L.ItemCol - 1 && col <= L.ItemCol + L.ItemWidth && row <= lastRow + 1;
    if (col >= L.ItemCol && col < L.ItemCol + L.ItemWidth && row >= 3 && row <= lastRow) {
        int item = L.FirstItem + row - 3;
        if (!IsMenuSeparator(item)) click.item = item;
    }
    return click;
}

// Runs one pull-down until an item is chosen, Esc, or Left/Right; cur is the item.
MenuExit RunPullDown(const MenuLayoutRow& L, int& cur) {
    FillAttr(L.BarCol, 1, L.BarWidth, 1, HighlightAttr);
    Window pullDown =
        OpenWindow(L.ItemCol - 1, 2, L.ItemWidth + 2, L.LastItem - L.FirstItem + 3, "", 1, BarAttr);
    SelectWindow(pullDown);
    for (int i = L.FirstItem; i <= L.LastItem; ++i) {
        WriteText(" ");
        WriteText(MenuItems[static_cast<std::size_t>(i)]);
        if (i < L.LastItem) WriteText("\r\n");  // never after the last: no scrolling
    }
    cur = L.RememberedItem;
    auto highlight = [&](Byte attr) {
        FillAttr(L.ItemCol, cur - L.FirstItem + 3, L.ItemWidth, 1, attr);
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
            MenuClick click = ClickedAt(L, e.Col, e.Row);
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
        if (scan == Scan::Up) {
            highlight(BarAttr);
            if (cur > L.FirstItem) --cur;
            if (IsMenuSeparator(cur)) --cur;
        } else if (scan == Scan::Down) {
            highlight(BarAttr);
            if (cur < L.LastItem) ++cur;
            if (IsMenuSeparator(cur)) ++cur;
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
    const CountedString& text = MenuItems[static_cast<std::size_t>(code)];
    return text.size() > 1 && text[1] == '-';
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
