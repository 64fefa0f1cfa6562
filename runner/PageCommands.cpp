/*
 * Turns the text of a page into an action. The search works on raw screen cells and yields a kind
 * plus an argument; for pictures and programs that argument is then resolved to a file name. The
 * F10 test and a running show share this search, but the test waits for Esc and restores the
 * editing cursor afterwards. RunProgram expects a path already resolved, since it looks nowhere
 * else itself.
 */
#include "runner/PageCommands.h"

#include <string_view>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "runner/Bmp.h"
#include "runner/Melody.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

// Command words begin in columns 1..68 of row 1.
constexpr int LastCommandColumn = 68;

Byte Upper(Byte c) {
    return (c >= 'a' && c <= 'z') ? static_cast<Byte>(c - 32) : c;
}

void WaitForEsc() {
    while (ReadKey() != KeyEsc) {
    }
}

}  // namespace

// The argument is emptied first, so NoCommand from the column search or the word check leaves it
// empty. A blank right after the colon still gives the command: "SOUND: abc" is SoundCommand with
// an empty argument.
PageCommandKind FindPageCommandIn(const Byte* screen, CountedString& argument) {
    argument.clear();
    auto charAt = [screen](int cell) { return screen[static_cast<std::size_t>(cell) * 2]; };
    int col = 1;
    while (col <= LastCommandColumn) {
        Byte c = Upper(charAt(col - 1));
        // The first G, P or S in either case settles the search; there is no second try. "Gut
        // SOUND:x" stops at column 1, fails at "u" against "R" and gives NoCommand.
        if (c == 'G' || c == 'P' || c == 'S') break;
        ++col;
    }
    if (col > LastCommandColumn) return NoCommand;

    PageCommandKind kind;
    std::string_view word;
    switch (Upper(charAt(col - 1))) {
        case 'G':
            kind = PictureCommand, word = "GRAFIKDATEI:";
            break;
        case 'P':
            kind = ProgramCommand, word = "PROGRAMMDATEI:";
            break;
        default:
            kind = SoundCommand, word = "SOUND:";
            break;
    }
    constexpr int Cells = ScreenCols * ScreenRows;
    int cell = col - 1;
    for (char w : word) {
        if (cell >= Cells || Upper(charAt(cell)) != static_cast<Byte>(w)) return NoCommand;
        ++cell;
    }
    // The argument may run on into the following rows, up to the end of the page.
    while (cell < Cells && charAt(cell) != ' ' && argument.size() < MaxCountedLength)
        argument += static_cast<char>(charAt(cell++));
    return kind;
}

CountedString PageCommandFile(const CountedString& name) {
    // A drive letter counts as absolute even without a slash, so "C:bild" is never looked for
    // beside the project.
    bool absolute = !name.empty() && (name[0] == '/' || (name.size() >= 2 && name[1] == ':'));
    if (name.empty() || absolute || FileExists(name)) return name;
    // A show moved or sent with its pictures and programs keeps them beside its project file.
    CountedString beside = SplitPath(ExpandFileName(State.ProjectFileName)).Dir + name;
    return FileExists(beside) ? beside : name;
}

PageCommandKind FindPageCommand(CountedString& argument) {
    // The search reads the page record, so edits still on the screen must be stored first.
    StorePage(State.CurrentPage);
    PageCommandKind kind = FindPageCommandIn(Page(State.CurrentPage).Screen(), argument);
    if (kind == PictureCommand || kind == ProgramCommand) argument = PageCommandFile(argument);
    return kind;
}

void TestPageCommands() {
    CountedString argument;
    switch (FindPageCommand(argument)) {
        case PictureCommand:
            if (ShowBmp(argument)) {
                WaitForEsc();
                // Text mode has to be back before ShowPage can draw the page again.
                SetTextMode();
                SetCursorShape(CursorShape::Hidden);
            }
            ShowPage(State.CurrentPage);
            break;
        case SoundCommand:
            SetMelody(argument);
            WaitForEsc();
            SetMelody("");
            break;
        case ProgramCommand:
            RunProgram(argument);
            break;
        case NoCommand:
            break;
    }
    SetCursorShape(CursorShape::Editing);
}

bool RunProgram(const CountedString& path, bool* endedIdle) {
    SetCursorShape(CursorShape::Low);
    Window w = OpenWindow(1, 1, 80, 25, " Programm ", 0, 7);
    SelectWindow(w);
    PresentScreen();
    int status = ExecuteProgram(path);
    CloseWindow(w);
    SetCursorShape(CursorShape::Hidden);
    // Set before the status is judged, so the caller gets it on failure too; an idle end itself
    // counts as success.
    if (endedIdle) *endedIdle = status == ProgramEndedIdle;
    if (status == 0 || status == ProgramEndedIdle) return true;
    std::string_view reason = status == 2   ? "(falscher Dateiname oder Pfad)!"
                              : status == 8 ? "(Speichermangel)!"
                                            : "!";
    Notice("Programm konnte nicht gestartet werden " + std::string(reason), "",
           " Weiter mit [<─┘]"_cp);
    return false;
}
