/*
 * Fills one window row by row and holds it until a key closes it. The figures come from small
 * functions that only calculate, so limits and rounding are settled there, while ShowInfo fetches
 * the system's values and places the results.
 */
#include "core/InfoScreen.h"

#include <algorithm>

#include "editor/ColourPalette.h"
#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "state/ProgramState.h"
#include "ui/Screen.h"

// Keeps the line within 48 characters: 21 of label plus 27, 7 plus 40, or 10 plus the last 37. A
// path of 41 characters loses its first 4.
CountedString InfoPathLine(std::string_view path) {
    if (path.size() <= 27) return " Pfad              : " + std::string(path);
    if (path.size() <= 40) return " Pfad: " + std::string(path);
    return " Pfad: ..." + std::string(path.substr(path.size() - 37));
}

// Sets 6000 bytes aside and drops a page that fits only in part. The cast of sizeof keeps the
// division signed when memAtStart is below 6000.
std::int32_t PageCapacity(std::int32_t memAtStart) {
    std::int32_t pages = (memAtStart - 6000) / static_cast<std::int32_t>(sizeof(PageRecord));
    return std::min<std::int32_t>(pages, MaxPages);
}

// Clamps before narrowing, so 3 GB (3221225472 bytes) shows as 2097151 instead of wrapping to a
// negative number.
std::int32_t KBytes(std::int64_t bytes) {
    auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(bytes, INT32_MIN, INT32_MAX));
    return clamped / 1024;
}

namespace {

void WriteLine(int row, std::string_view label, long number, std::string_view unit = "") {
    WriteAt(2, row, label);
    WriteNumber(number);
    WriteText(unit);
}

}  // namespace

void ShowInfo() {
    SetCursorShape(CursorShape::Hidden);
    Window w = OpenWindow(14, 2, 53, 23, " Information ", 2, 0x70);
    SelectWindow(w);
    WriteAt(2, 2, "Programm zur Erstellung von Präsentationssystemen"_cp);
    WriteAt(2, 4, "   --  ");
    WriteLogo();
    WriteText("  ");
    WriteText(ProgramVersion);
    WriteText("   --   Version vom ");
    WriteText(ProgramVersionDate);

    CountedString path = CurrentDirectory();
    // Row 9 stays empty when the directory could not be read.
    if (IoResult() == 0) WriteAt(2, 9, InfoPathLine(path));
    WriteLine(10, " max. Seitenanzahl : ", PageCapacity(State.MemAtStart));
    WriteLine(11, " Hauptspeicher     : ", KBytes(FreeMemory()), " KBytes");
    WriteLine(12, " Disk-Speicher     : ", KBytes(FreeDiskSpace()), " KBytes");
    WriteAt(2, 13, " Seitenhintergrund : ");
    // The high four bits are the background: 0x1F picks entry 1.
    WriteText(ColourNames[State.PageAttr >> 4]);
    WriteAt(2, 15, " Kurzanleitung:");
    // Where held keys cannot be seen (a plain terminal), F12 opens the menu, Shift+arrow
    // lifts the brush and Ctrl+arrow erases with it.
    const bool held = AltVisible();
    WriteAt(2, 16,
            held ? " Menu aufrufen ..................... ALT-Taste"
                 : " Menu aufrufen ..................... F12-Taste");
    WriteAt(2, 17, " Abbruch einer Funktion ............ ESC-Taste");
    WriteAt(2, 18,
            held ? " Pinsel hochnehmen ......... SHIFT-LINKS-Taste"
                 : " Pinsel hochnehmen .......... SHIFT-Pfeiltaste");
    WriteAt(2, 19,
            held ? " Pinsel löscht ............ SHIFT-RECHTS-Taste"_cp
                 : " Pinsel löscht ............... STRG-Pfeiltaste"_cp);
    WriteAt(2, 20, " Rückgängig / wiederholen .... STRG-Z / STRG-Y"_cp);
    WriteAt(2, 21, "                                 Weiter mit [<─┘]"_cp);

    for (Byte k = 0; k != KeyEnter && k != KeyEsc;) k = ReadKey();
    CloseWindow(w);
    // Sets the editing shape whatever the cursor was before.
    SetCursorShape(CursorShape::Editing);
}
