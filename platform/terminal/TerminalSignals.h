// The terminal is given back on every way out: the signals that end the program are noted
// for the input poll (platform/EndSignals.h), at exit and on a crash the terminal is
// restored, on a crash from inside the signal handler with a prepared reset string.
#pragma once

#include <termios.h>

#include <string>

// Installs the crash handlers and the restore at exit (once) for the terminal fd with its
// original modes.
void ArmTerminalRestore(int ttyFd, const termios& original);
// The bytes that put the terminal back (written on a crash and at exit).
void SetTerminalResetString(const std::string& reset);
// The terminal is no longer ours (a child runs, or it was restored): crashes leave it alone.
void SetTerminalRestoreActive(bool active);
// Writes the reset string and the original modes; async-signal-safe.
void RestoreTerminalNow();

// Called at exit while the terminal is still ours.
void SetExitRestore(void (*restore)());
