// The key table of the editor's main loop. One row a key; add a row where a command lands.
#include "core/CommandTables.h"
#include "core/PageOperations.h"
#include "editor/Brushes.h"
#include "editor/CharPicker.h"
#include "editor/Clipboard.h"
#include "editor/ColourPalette.h"
#include "editor/Selection.h"
#include "editor/Typing.h"
#include "platform/Console.h"
#include "platform/InputEvents.h"
#include "project/ProjectFile.h"
#include "runner/JumpData.h"
#include "runner/PageCommands.h"
#include "state/History.h"
#include "state/ProgramState.h"

namespace {

const KeyCommand Keys[] = {
    {true, Scan::F1, [] { SaveProject(false); }},
    {true, Scan::F2, [] { GoToPage(static_cast<Byte>(State.CurrentPage - 1)); }},
    {true, Scan::F3, [] { GoToPage(static_cast<Byte>(State.CurrentPage + 1)); }},
    {true, Scan::F4, ColourPalette},
    {true, Scan::F5,
     [] {
         Byte ch = 0;
         if (PickChar(" Zeichen ", ch)) TypeChar(ch);
     }},
    {true, Scan::F6,
     [] {
         Byte ch = 0;
         if (PickChar(" Pinselzeichen ", ch)) CharBrush(ch);
     }},
    {true, Scan::F7, [] { ColourBrush(ColourMode); }},
    {true, Scan::F8, CopyPageDialog},
    {false, KeyEnter, EnterKey},
    {false, KeyBackspace, BackspaceKey},
    {true, Scan::Home, CursorHome},
    {true, Scan::Up, CursorUp},
    {true, Scan::PgUp, CursorTop},
    {true, Scan::Left, CursorLeft},
    {true, Scan::Right, CursorRight},
    {true, Scan::End, CursorEnd},
    {true, Scan::Down, CursorDown},
    {true, Scan::PgDn, CursorBottom},
    {true, Scan::Ins, InsertKey},
    {true, Scan::Del, DeleteKey},
    {true, Scan::F9, EditJumpData},
    {true, Scan::F10, TestPageCommands},
    // The menu key where Alt is taken by the system or cannot be held (a terminal turns it
    // into Alt held for one look before it gets here).
    {true, Scan::F12,
     [] {
         ClearSelection();
         OpenMenuBar();
     }},
    // Control keys that typed nothing before.
    {false, KeyCtrlZ, [] { Undo(); }},
    {false, KeyCtrlY, [] { Redo(); }},
    {false, KeyCtrlR, ToggleMarking},
    {false, KeyCtrlC, CopySelection},
    {false, KeyCtrlX, CutSelection},
    {false, KeyCtrlV, PasteAtCursor},
    // The mouse and pasted text: a right click opens the menu bar.
    {true, Scan::Input,
     [] {
         const InputEvent& e = LastInputEvent();
         bool command =
             e.kind == InputEvent::Paste || (e.kind == InputEvent::Press && e.Button == 2);
         if (command) ClearSelection();  // like every command; the mouse on the page decides itself
         if (e.kind == InputEvent::Paste)
             PasteText(e.Text);
         else if (e.kind == InputEvent::Press && e.Button == 2)
             OpenMenuBar();
         else
             EditorMouse(e);
     }},
};

}  // namespace

bool RunKeyCommand(bool extended, Byte code) {
    for (const KeyCommand& k : Keys)
        if (k.Extended == extended && k.Code == code) {
            k.Action();
            return true;
        }
    return false;
}
