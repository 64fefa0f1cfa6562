// The backends a person uses, and the choice between them.
#pragma once

#include <memory>

#include "platform/Backend.h"

// nullptr when the backend cannot be used here (no display, no terminal). The terminal
// waits at the start until it is large enough for the page; toldWhy is set when the user
// gave up waiting, and the reason has gone to stderr.
std::unique_ptr<Backend> MakeWindowBackend();
std::unique_ptr<Backend> MakeTerminalBackend(bool* toldWhy = nullptr);

// PRESENTER_DISPLAY=window or terminal chooses; unset, the window when a display can be
// opened, else the terminal. Installs the backend; false (with a message on stderr) when
// neither can be used, or the user gave up waiting for a terminal large enough.
bool StartBackend();
