/*
 * Lets the user choose the drawing attribute in a window and paints the whole page with it. The
 * palette holds its choice in two local numbers, a foreground of 0 to 15 and a background row of 0
 * to 8, and stores them only after Enter. The two page commands ask first, then run one fill over
 * the page and record the attribute as PageAttr.
 */
#include "editor/ColourPalette.h"

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

const std::array<CountedString, 17> ColourNames = {
    "Schwarz      "_cp, "Blau         "_cp, "Grün         "_cp, "Türkis       "_cp,
    "Rot          "_cp, "Magenta      "_cp, "Braun        "_cp, "Hellgrau     "_cp,
    "Dunkelgrau   "_cp, "Hellblau     "_cp, "Hellgrün     "_cp, "helles Türkis"_cp,
    "Hellrot      "_cp, "Pink         "_cp, "Gelb         "_cp, "Weiß         "_cp,
    "nicht ändern"_cp,
};

namespace {

constexpr Byte PaletteAttr = 0x70;
constexpr Byte Smiley = 0x02;
constexpr Byte ArrowDown = 0x19, ArrowUp = 0x18;
constexpr int KeepRow = 8;  // the "nicht ändern" row of the selection

// One grid row: a blank in the background, then a smiley and a blank per foreground.
void DrawGridRow(int row, int background) {
    WriteCell(23, row, ' ', background * 16);
    for (int f = 0; f < 16; ++f) {
        WriteCell(24 + 2 * f, row, Smiley, background * 16 + f);
        WriteCell(25 + 2 * f, row, ' ', background * 16 + f);
    }
}

void DrawGrid() {
    for (int b = 0; b < 8; ++b) DrawGridRow(2 * b + 3, b);
    DrawGridRow(19, 0);  // keeps the background: shown like black
}

// Grid rows lie on odd rows, so the arrows use the even rows between them: background 2 is drawn
// in row 7 and gets its arrows in rows 6 and 8.
void SetMarker(int fg, int bg, bool visible) {
    WriteCell(24 + 2 * fg, 2 * bg + 2, visible ? ArrowDown : ' ', PaletteAttr);
    WriteCell(24 + 2 * fg, 2 * bg + 4, visible ? ArrowUp : ' ', PaletteAttr);
}

void ShowNames(int fg, int bg) {
    WriteAt(18, 20, ColourNames[static_cast<std::size_t>(fg)]);
    WriteAt(18, 21,
            ColourNames[static_cast<std::size_t>(bg == KeepRow ? KeepBackgroundEntry : bg)]);
}

void FillPage(int ch, int attr) {
    for (int r = 1; r <= ScreenRows; ++r)
        for (int c = 1; c <= ScreenCols; ++c) WriteCell(c, r, ch, attr);
}

}  // namespace

void ColourPalette() {
    // The choice starts from the drawing attribute of the caller, not of the window.
    int fg = DrawAttr & 0x0F;
    int bg = (DrawAttr & 0x7F) >> 4;  // blink is not a colour
    if (State.KeepBackground) bg = KeepRow;

    SetCursorShape(CursorShape::Hidden);
    Window w = OpenWindow(20, 1, 39, 25, " Farbpalette ", 2, PaletteAttr);
    SelectWindow(w);
    DrawGrid();
    WriteAt(3, 20, "Zeichenfarbe :");
    WriteAt(3, 21, "Hintergrund  :");
    WriteAt(2, 23, "Abbruch [Esc]          Weiter [<─┘]"_cp);

    int k = 0;
    do {
        SetMarker(fg, bg, true);
        ShowNames(fg, bg);
        k = ReadKey();
        if (k == 0) {
            k = ReadKey();
            if (k == Scan::Up || k == Scan::Left || k == Scan::Right || k == Scan::Down) {
                // The old arrows go before fg and bg change, since their place is computed from
                // both; the next pass draws the new ones.
                SetMarker(fg, bg, false);
                if (k == Scan::Left && fg > 0) --fg;
                if (k == Scan::Right && fg < 15) ++fg;
                if (k == Scan::Up && bg > 0) --bg;
                if (k == Scan::Down && bg < KeepRow) ++bg;
            }
        }
        // Only a foreground of 0 to 7 can equal a background; 12 on 4 passes unasked. A refusal
        // sets k to 0, which keeps the loop running with the choice unchanged.
        if (k == KeyEnter && bg < KeepRow && fg == bg) {
            if (!Ask("Die Farbe stimmt mit der Hintergrundfarbe überein!."_cp,
                     "Ändern mit [ESC]"_cp, GoOnHint))
                k = 0;
            SelectWindow(w);
            SetCursorShape(CursorShape::Hidden);
        }
    } while (k != KeyEnter && k != KeyEsc);

    // Closing first: the window gives back the DrawAttr of its opening.
    CloseWindow(w);
    SetCursorShape(CursorShape::Editing);
    if (k != KeyEnter) return;
    // The mask drops blink and keeps the old background, which stands if the keep row was chosen.
    // DrawAttr 0x1E with foreground 4 and background 2 becomes 0x14 here, then 0x24 below.
    DrawAttr = static_cast<Byte>((DrawAttr & 0x70) | fg);
    State.KeepBackground = bg == KeepRow;
    if (bg < KeepRow) DrawAttr = static_cast<Byte>((DrawAttr & 0x8F) | bg * 16);
}

void ClearPage() {
    if (!Ask("Soll die Seite mit der Hintergrundfarbe gelöscht werden?"_cp, NoHint, YesHint))
        return;
    State.ProjectSaved = 0;
    FillPage(' ', DrawAttr);
    // Blanks that typing and row operations leave later are written in PageAttr, so they match the
    // cleared page.
    State.PageAttr = DrawAttr;
}

void RecolourPage() {
    if (!Ask("Soll die Seite mit der Zeichen- u. Hintergrundfarbe eingefärbt werden?"_cp, NoHint,
             YesHint))
        return;
    // -1 leaves the characters as they are. The whole attribute is replaced, background included,
    // even while KeepBackground is set.
    FillPage(-1, DrawAttr);
    State.PageAttr = DrawAttr;
    State.ProjectSaved = 0;  // the recoloured page must not be lost at the end
}
