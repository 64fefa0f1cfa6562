#include "core/StartUp.h"

#include <string>

#include "core/CommandLineTasks.h"
#include "core/EndProgram.h"
#include "core/InfoScreen.h"
#include "core/Kiosk.h"
#include "core/WindowTitle.h"
#include "editor/CharPicker.h"
#include "editor/Clipboard.h"
#include "editor/Selection.h"
#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/ProjectFile.h"
#include "runner/Melody.h"
#include "runner/Show.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/MenuBar.h"
#include "ui/Screen.h"

void InitPresenter() {
    InitProgramState();
    CheckVideoMode();
    SetCursorShape(CursorShape::Editing);  // insert mode at start
    InitMenuBar();                         // the first opening starts with Projekt
    InitMelody();              // the background melody player is idle (MelodyActive = false)
    InitShow(EndProgram);      // a show that ends the program asks the closing questions
    SetCtrlBreakCheck(false);  // Ctrl-Break does not end presenter
    InitProjectFiles();        // unsaved work is kept when the program must end at once
    InitCharPicker();          // the character picker starts on the first character
    InitSelection();           // nothing selected, nothing copied
    InitClipboard();
    CloseMessagesAfter(0);  // messages wait for their key
}

namespace {

// The page asked for on the command line, or page 1 after a notice when there is none.
int PageToStartOn(int page) {
    if (page >= 1 && page <= State.PageCount) return page;
    Notice(NoSuchPageMessage(page));
    return 1;
}

}  // namespace

void StartUp(const StartRequest& request) {
    SetOutputArea(1, 1, ScreenCols, ScreenRows);
    ClearOutputArea();
    ShowProjectTitle();
    if (request.Edit && !request.File.empty()) {
        // A project or an art file into the editor, on the page asked for.
        if (LoadNamedFile(request.File)) {
            GoToPage(static_cast<Byte>(PageToStartOn(request.Page)));
            return;
        }
        // It has said why; the editor starts with a new project.
        State.ProjectFileName = ExpandFileName("NEU.ZOK");
    } else if (!request.File.empty()) {
        // A project named on the command line is loaded and run as a show at once.
        if (request.Kiosk) SetUpKiosk(request.File, request.IdleSeconds);
        State.AutoRun = 1;
        State.ProjectFileName = request.File;  // as typed, not expanded
        LoadProject(true);  // asks for no name; clears AutoRun when it cannot load
        // A kiosk has no editor to go on with: its message has shown, the program ends.
        if (request.Kiosk && !State.AutoRun) Halt(TaskFailedExitCode);
        ShowProjectTitle();
        if (State.AutoRun) RunShow(PageToStartOn(request.Page));  // no question, no Esc
        // The editor then goes on with the page where the show stopped.
        if (State.AutoRun) return;
    }
    if (!AddPage()) Halt(0);  // it has said that no page could be added
    ShowPage(State.CurrentPage);
    ShowInfo();  // the info screen, waiting for Enter or Esc
}

void StartUp() {
    StartRequest request;
    if (ParamCount() > 0) request.File = ParamStr(1);
    StartUp(request);
}
