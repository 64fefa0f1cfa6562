// The backends a person uses, and the choice between them.
#pragma once

#include <memory>

#include "platform/Backend.h"

// nullptr when the backend cannot be used here (no display, no terminal).
std::unique_ptr<Backend> MakeWindowBackend();
std::unique_ptr<Backend> MakeTerminalBackend();

// PRESENTER_DISPLAY=window or terminal chooses; unset, the window when a display can be
// opened, else the terminal. Installs the backend; false (with a message on stderr) when
// neither can be used.
bool StartBackend();
