// The terminal backend as the choice of backends sees it.
#pragma once

#include <memory>

#include "platform/Backend.h"

// nullptr when standard input or output is no terminal, or the terminal cannot be used. The
// terminal waits at the start until it is large enough for the page; toldWhy is set when
// the user gave up waiting, and the reason has gone to stderr.
std::unique_ptr<Backend> MakeTerminalBackend(bool* toldWhy = nullptr);
