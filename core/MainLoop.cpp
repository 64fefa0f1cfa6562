#include "core/MainLoop.h"

#include "core/CommandTables.h"
#include "core/EndProgram.h"
#include "editor/Typing.h"
#include "platform/Console.h"
#include "project/ProjectFile.h"
#include "state/History.h"
#include "state/ProgramState.h"
#include "ui/MenuBar.h"

namespace {

void RunWaitingKey() {
    Byte key = ReadKey();
    if (key == 0) {
        // An extended key: its scan code follows at once, or it is not one.
        if (KeyPressed()) RunKeyCommand(true, ReadKey());
    } else if (key >= 32) {
        TypeChar(key);
    } else {
        RunKeyCommand(false, key);  // Enter and Backspace; other control keys do nothing
    }
}

void RunPass() {
    // The window was closed: every modal loop has been left as with Esc; ask here.
    if (EndRequested()) {
        ClearEndRequest();
        EndProgram();
    }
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
        RunMenuCommand(RunMenuBar(
            {State.CurrentPage, State.PageCount, State.OverwriteMode != 0, State.ProjectFileName}));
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
