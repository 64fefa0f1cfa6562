// Starting a program of a page command: the file itself, no shell, no arguments.
#pragma once

#include <functional>
#include <string>

// Spawns the file with an empty argument list beside its name, waits for it, and gives the
// start status of the services: 0 ran (whatever its exit code), 5 not allowed, 8 out of
// memory, 11 not a program, 2 file not found.
int SpawnAndWait(const std::string& utf8Path);
// The same, looking at watchFd while the program runs: whenever it has something to read,
// and every lookEveryMs (-1: never), onWatch(pid) is called (it may end this program: a
// signal that ends it does not wait until the page's program has ended).
int SpawnAndWait(const std::string& utf8Path, int watchFd,
                 const std::function<void(int pid)>& onWatch, int lookEveryMs = -1);

// Ends a program started so and waits for it: SIGTERM first, SIGKILL after graceMs.
void StopChild(int pid, int graceMs);

// The start status of a failed start, from the error of the exec.
int StartStatusOfErrno(int err);
