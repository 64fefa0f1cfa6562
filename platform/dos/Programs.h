// The program's parameters, and running another program from its path alone.
#pragma once

#include "platform/Types.h"

// Parameters.
void SetProgramArguments(int argc, char** argv);
int ParamCount();
CountedString ParamStr(int index);  // 1-based; CP437

// Runs a program from its path alone, never through a shell: 0 ran, 2 file not found,
// 3 directory not found, 5 not allowed, 8 out of memory, 11 not a program.
int ExecuteProgram(const CountedString& path);
