// The show: each page shown with its page command, then the wait for its timer or a key
// that its jump data name, and on to the target page, until a jump to page 0, Esc or a
// failure ends it. The editor goes on with the page where the show stopped.
#pragma once

#include "platform/Console.h"

// Ctrl+Q: in a show started from the command line, which Esc cannot leave, the operator's
// way to the closing questions. Visitors do not press it by chance, and jump data cannot
// name it.
inline constexpr Byte OperatorExitKey = KeyCtrlQ;

// startPage 1 for "Ablauf starten" and the start with a project on the command line, the
// current page for "Ablauf fortsetzen".
void RunShow(int startPage);

// The end of the program belongs to the hub above the runner: a show that must end the
// program (a jump to page 0 in a show from the command line, a request from outside) calls
// the procedure installed here, which returns when the user declines. Until one is
// installed, such a show just stops.
void InitShow(void (*endProgram)());
