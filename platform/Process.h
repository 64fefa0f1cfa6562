// Starting a program of a page command: the file itself, no shell, no arguments.
#pragma once

#include <string>

// Spawns the file with an empty argument list beside its name, waits for it, and gives the
// start status of the services: 0 ran (whatever its exit code), 5 not allowed, 8 out of
// memory, 11 not a program, 2 file not found.
int SpawnAndWait(const std::string& utf8Path);

// The start status of a failed start, from the error of the exec.
int StartStatusOfErrno(int err);
