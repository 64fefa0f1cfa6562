// The timer tick: about 18.2 times a second (1193181 / 65536 Hz) the timer vector is
// called, from a thread on a real clock or, when the backend drives the ticks itself, for
// the ticks that fall into each advance of its clock.
#pragma once

#include <cstdint>

// A handler chains to the one it replaced by calling it. Setting the vector waits until a
// running tick has finished.
using TickHandler = void (*)();
TickHandler GetTimerVector();
void SetTimerVector(TickHandler handler);
inline constexpr double TicksPerSecond = 1193181.0 / 65536.0;

// The backend in use drives the ticks (set as a backend is installed): then no tick thread
// starts, and the backend calls RunTicksBetween as its clock advances, whenever it polls
// or sleeps.
void SetTicksDrivenByBackend(bool driven);
// Calls the timer vector once for every tick boundary in (fromMs, toMs].
void RunTicksBetween(std::uint64_t fromMs, std::uint64_t toMs);
// Stops the tick thread (at program end); nothing happens when none runs.
// True while a handler of the program's own is on the timer vector (a backend that drives
// the ticks then wakes for each of them).
bool TimerVectorInstalled();
void StopTickThread();
