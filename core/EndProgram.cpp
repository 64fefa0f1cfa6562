/*
 * Puts up to two questions before leaving, the one about unsaved changes first; a declined
 * question returns with the screen not yet cleared.
 */
#include "core/EndProgram.h"

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

void EndProgram() {
    if (!State.ProjectSaved && !Ask("Das veränderte Projekt ist noch nicht gespeichert!"_cp,
                                    "Zurück mit [Esc]"_cp, "Ende mit [<─┘]"_cp))
        return;
    // A show started from the command line ends without the second question.
    if (!State.AutoRun && !Ask("Wollen Sie das Programm wirklich beenden?", NoHint, YesHint))
        return;
    // The colour and the full-screen area are set before the clearing that relies on them.
    DrawAttr = 15;
    SetOutputArea(1, 1, ScreenCols, ScreenRows);
    ClearOutputArea();
    SetCursorShape(CursorShape::Low);
    Halt(0);
}
