// The end of the program: the speaker silenced, the timer tick stopped and the display put
// back as it was, then the exit.
#pragma once

#include <functional>

[[noreturn]] void Halt(int exitCode);
// Tests replace what Halt does after the display is restored (the default exits).
void SetHaltHandler(std::function<void(int)> handler);
