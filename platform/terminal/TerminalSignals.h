// The terminal is given back on every way out: signals that end the program are turned
// into bytes on a pipe that the input poll reads (an orderly place), and crashes restore
// the terminal from inside the signal handler with a prepared reset string.
#pragma once

#include <termios.h>

#include <string>

// Installs the handlers (once) for the terminal fd with its original modes.
void ArmTerminalRestore(int ttyFd, const termios& original);
// The bytes that put the terminal back (written on a crash and at exit).
void SetTerminalResetString(const std::string& reset);
// The terminal is no longer ours (a child runs, or it was restored): crashes leave it alone.
void SetTerminalRestoreActive(bool active);
// Writes the reset string and the original modes; async-signal-safe.
void RestoreTerminalNow();

// The read end of the pipe of pending signals, and the next one of them (0: none).
int SignalPipeFd();
int TakePendingSignal();

// Called at exit while the terminal is still ours.
void SetExitRestore(void (*restore)());
