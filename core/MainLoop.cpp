#include "core/MainLoop.h"

#include "core/CommandTables.h"
#include "core/EndProgram.h"
#include "core/WindowTitle.h"
#include "editor/Selection.h"
#include "editor/Typing.h"
#include "platform/Console.h"
#include "project/ProjectFile.h"
#include "state/History.h"
#include "state/ProgramState.h"
#include "ui/MenuBar.h"

namespace {

void RunWaitingKey() {
    Byte key = ReadKey();
    bool extended = key == 0;
    if (extended) {
        // An extended key: its scan code follows at once, or it is not one.
        if (!KeyPressed()) return;
        key = ReadKey();
    }
    SelectionBeforeKey(extended, key);  // a command ends the selection
    if (extended)
        RunKeyCommand(true, key);
    else if (key >= 32)
        TypeChar(key);
    else
        RunKeyCommand(false, key);  // Enter, Backspace and the Ctrl keys; others do nothing
    SelectionAfterKey(extended, key);
}

void RunPass() {
    // The window was closed: every modal loop has been left as with Esc; ask here.
    if (EndRequested()) {
        ClearEndRequest();
        EndProgram();
    }
    ShowProjectTitle();  // loading and saving under a new name change it
    GotoXY(State.CursorCol, State.CursorRow);
    // Each command is one step of the history: what it changed can be undone.
    bool keyRun = KeyPressed();
    if (keyRun) {
        BeginStep();
        RunWaitingKey();
        EndStep();
    }
    // Polled, not waited for: holding Alt opens the menu without a key, and it opens again
    // after a command while Alt is still held.
    bool altHeld = AltHeld();
    if (altHeld) {
        BeginStep();
        ClearSelection();
        OpenMenuBar();
        EndStep();
    }
    // A pass that found nothing to do sleeps until a key comes or Alt or Shift changes.
    if (!keyRun && !altHeld) WaitForInput();
}

}  // namespace

void MainLoop() {
    OfferRecoveryFile();  // the work a signal ended, newer than the project
    ResetHistory();       // the project as the start left it cannot be undone
    for (;;) RunPass();
}
