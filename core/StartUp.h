// The start of presenter after the platform is up: every module's initialisation in its
// order, then either the show of a project named on the command line or a new page 1.
#pragma once

// The initialisation steps before StartUp: the shared state, the display check, the
// editing cursor and the modules' own states.
void InitPresenter();

// Clears the screen, then runs a project named on the command line as a show, or creates
// and shows page 1 (halting with exit code 0 when it cannot).
void StartUp();
