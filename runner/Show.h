// The show: each page shown with its page command, then the wait for its timer or a key
// that its jump data name, and on to the target page, until a jump to page 0, Esc or a
// failure ends it. The editor goes on with the page where the show stopped.
#pragma once

#include <cstdint>

#include "platform/Console.h"

// Ctrl+Q: in a show started from the command line, which Esc cannot leave, the operator's
// way to the closing questions. Visitors do not press it by chance, and jump data cannot
// name it.
inline constexpr Byte OperatorExitKey = KeyCtrlQ;

// startPage 1 for "Ablauf starten" and the start with a project on the command line, the
// current page for "Ablauf fortsetzen".
void RunShow(int startPage);

// A show for visitors (kiosk mode, with AutoRun set): it never leaves to the editor and never
// ends the program. Where a show would stop (a jump to page 0, a page that is not there or
// has no jump data, a picture or a program that fails) it shows its message, which closes by
// itself, and starts again at page 1; Ctrl+Q and requests to end are refused (platform's
// VisitorsOnly). IdleMs: a page that waits for a key without a timer goes back to page 1
// after that long without input (0: it waits); so does a page whose program was ended
// because nobody typed at it (the kiosk sets the same limit for programs). TakeNewProject, called
// at every page change, may replace the project's pages (true when it did); the show then goes on
// with its target page where the new project has it, else with page 1.
struct KioskRules {
    bool On = false;
    std::uint64_t IdleMs = 0;
    bool (*TakeNewProject)() = nullptr;
};
void SetKioskRules(const KioskRules& rules);

// The end of the program belongs to the hub above the runner: a show that must end the
// program (a jump to page 0 in a show from the command line, a request from outside) calls
// the procedure installed here, which returns when the user declines. Until one is
// installed, such a show just stops. Gives the procedure installed before.
using EndProgramProcedure = void (*)();
EndProgramProcedure InitShow(EndProgramProcedure endProgram);

// A show that nobody watches (an export that plays it) is driven from outside: the hook is
// told of every page the show steps to, before that page is shown, and ends the show there
// when it gives false. nullptr: none.
using ShowStepHook = bool (*)(int page);
void SetShowStepHook(ShowStepHook hook);
// Ends the running show at its next wait, without a message; its melody stops.
void StopShow();
