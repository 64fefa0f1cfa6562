// The program's parameters, and running another program from its path alone.
#pragma once

#include <cstdint>

#include "platform/Types.h"

// Parameters.
void SetProgramArguments(int argc, char** argv);
int ParamCount();
CountedString ParamStr(int index);  // 1-based; CP437

// Runs a program from its path alone, never through a shell: 0 ran, 2 file not found,
// 3 directory not found, 5 not allowed, 8 out of memory, 11 not a program, and
// ProgramEndedIdle.
int ExecuteProgram(const CountedString& path);

// A kiosk's program that nobody uses: once it has seen no input for this long it is ended
// (SIGTERM, SIGKILL after a second), and ExecuteProgram gives ProgramEndedIdle. 0: a
// program runs until it ends.
void SetProgramIdleLimit(std::uint64_t ms);
std::uint64_t ProgramIdleLimitMs();
inline constexpr int ProgramEndedIdle = 100;
inline constexpr int ProgramStopGraceMs = 1000;
