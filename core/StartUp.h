// The start of presenter after the platform is up: every module's initialisation in its
// order, then either the show of a project named on the command line or a new page 1.
#pragma once

#include "platform/Types.h"

// The initialisation steps before StartUp: the shared state, the display check, the
// editing cursor and the modules' own states.
void InitPresenter();

// What the command line asks of the start.
struct StartRequest {
    CountedString File;  // the project as typed (CP437); empty: none
    bool Edit = false;   // the project into the editor instead of running it as a show
    int Page = 1;        // the show's first page, or the page the editor opens on
    bool Kiosk = false;  // the show for visitors (core/Kiosk.h)
    int IdleSeconds = 0;
};

// Clears the screen, then runs the project of the request as a show (or opens it in the
// editor), or creates and shows page 1 (halting with exit code 0 when it cannot).
void StartUp(const StartRequest& request);
// The request from the program's parameters: the first one is the project.
void StartUp();
