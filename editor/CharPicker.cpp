/*
 * Lets the operator pick one of 256 characters from a grid in a window. PickChar draws the grid
 * once, then loops over keys and mouse presses, moving a highlight whose position lives in Picker
 * and so outlasts the call, even after Esc. Each move first repaints the old place in the normal
 * colour, then changes Picker, and the top of the loop highlights the new one.
 */
#include "editor/CharPicker.h"

#include <string>

#include "platform/Console.h"
#include "platform/InputEvents.h"
#include "ui/Screen.h"

CharPickerState Picker;

namespace {

constexpr Byte PickerAttr = 0x70;
constexpr Byte HighlightAttr = 0x07;

void Highlight(Byte attr) {
    // The character stands at column 9 + 2 * PickCol and row 5 + 2 * PickRow, so starting one cell
    // before it centres it in the 3 by 3 field.
    FillAttr(8 + 2 * Picker.PickCol, 4 + 2 * Picker.PickRow, 3, 3, attr);
}

}  // namespace

void InitCharPicker() {
    Picker.PickCol = 0;
    Picker.PickRow = 0;
}

bool PickChar(std::string_view title, Byte& ch) {
    SetCursorShape(CursorShape::Hidden);
    Window w = OpenWindow(7, 3, 67, 19, " " + std::string(title) + " ", 2, PickerAttr);
    SelectWindow(w);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 32; ++c) WriteCell(9 + 2 * c, 5 + 2 * r, 32 * r + c, PickerAttr);

    Byte k = 0;
    do {
        Highlight(HighlightAttr);
        k = ReadKey();
        // In a do-while, continue goes to the test at the bottom, so Enter and Esc end the loop
        // here and other plain keys are ignored.
        if (k != 0) continue;
        Byte scan = ReadKey();
        if (scan == Scan::Input) {
            // A click on a character picks it, as moving there and Enter would.
            const InputEvent& e = LastInputEvent();
            int c = (e.Col - 8) / 2, r = (e.Row - 4) / 2;
            // The tests against 8 and 4 are needed because division rounds towards zero: column 7
            // would otherwise give c = 0. Columns 8 and 9 both belong to c = 0, 10 and 11 to c =
            // 1.
            if (e.kind != InputEvent::Press || e.Col < 8 || e.Row < 4 || c > 31 || r > 7) continue;
            Highlight(PickerAttr);
            Picker.PickCol = static_cast<Byte>(c);
            Picker.PickRow = static_cast<Byte>(r);
            k = KeyEnter;
            continue;
        }
        if (scan != Scan::Left && scan != Scan::Right && scan != Scan::Up && scan != Scan::Down)
            continue;
        Highlight(PickerAttr);
        if (scan == Scan::Left && Picker.PickCol > 0) --Picker.PickCol;
        if (scan == Scan::Right && Picker.PickCol < 31) ++Picker.PickCol;
        if (scan == Scan::Up && Picker.PickRow > 0) --Picker.PickRow;
        if (scan == Scan::Down && Picker.PickRow < 7) ++Picker.PickRow;
    } while (k != KeyEnter && k != KeyEsc);

    bool chosen = k == KeyEnter;
    // Row 2, column 1 gives 65, the letter A.
    int code = 32 * Picker.PickRow + Picker.PickCol;
    // 0 and 255 show as blanks on the page anyway; they are handed out as real blanks.
    ch = static_cast<Byte>(code == 0 || code == 255 ? 32 : code);
    CloseWindow(w);
    SetCursorShape(CursorShape::Editing);
    return chosen;
}
