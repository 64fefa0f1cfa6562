// The one place that catches the signals which end the program from outside (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT), for every backend and for chatter. A signal is caught in one of
// two ways:
//  - noted: the handler only writes the signal's number into a pipe, on which a wait for
//    input can poll (NotedSignalFd); the program takes it (TakeNotedSignal) where its
//    unsaved work can be kept. Other signals a backend waits for (the terminal's SIGWINCH)
//    come the same way.
//  - at once, for a program with nothing to keep: restore puts the terminal back (it must be
//    safe in a signal handler), then the signal goes to the handler that was there before,
//    by default the end of the program.
// The handlers that were there before come back with ReleaseSignals.
// The signals of a crash come to a handler of their own (RestoreOnCrash), which stays.
#pragma once

#include <csignal>
#include <initializer_list>

inline constexpr std::initializer_list<int> EndSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// A crash: the program cannot go on, and nothing of it may run but a restore that is safe
// in a signal handler. SIGTRAP is glib's way to end on a fatal error (the picture module).
inline constexpr std::initializer_list<int> CrashSignals = {SIGSEGV, SIGBUS,  SIGFPE,
                                                            SIGILL,  SIGABRT, SIGTRAP};

void NoteSignals(std::initializer_list<int> signals);
void EndAtOnceOnSignals(std::initializer_list<int> signals, void (*restore)());
void ReleaseSignals();

// The read end of the pipe of noted signals, and the next signal noted (0: none).
int NotedSignalFd();
int TakeNotedSignal();

// Catches CrashSignals (once; later calls only change restore): restore puts the display
// back, then the signal goes to the handler that was there before ours, by default the end
// with a core dump. A fault reaches that handler as the fault it was, not as a signal
// sent; a signal sent that was ignored before is ignored still, with nothing restored.
void RestoreOnCrash(void (*restore)());
