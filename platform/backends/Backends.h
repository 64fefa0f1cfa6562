// The backends a person uses, and the choice between them.
#pragma once

#include <memory>

#include "platform/Backend.h"

// nullptr when the backend cannot be used here (no display, no terminal). The terminal
// waits at the start until it is large enough for the page; toldWhy is set when the user
// gave up waiting, and the reason has gone to stderr. whyNot gets the display's own reason
// when a window was tried and could not be opened (empty when there was no display at all).
std::unique_ptr<Backend> MakeWindowBackend(std::string* whyNot = nullptr);
std::unique_ptr<Backend> MakeTerminalBackend(bool* toldWhy = nullptr);

// PRESENTER_DISPLAY=window or terminal chooses; unset, the window when a display can be
// opened, else the terminal. Installs the backend; false (with a message on stderr) when
// neither can be used, or the user gave up waiting for a terminal large enough.
bool StartBackend();
