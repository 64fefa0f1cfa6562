// The timer tick: about 18.2 times a second (1193181 / 65536 Hz) the timer vector is
// called, from a thread on a real clock or, with a virtual clock, for the ticks that fall
// into each advance of that clock.
#pragma once

#include <cstdint>

// A handler chains to the one it replaced by calling it. Setting the vector waits until a
// running tick has finished.
using TickHandler = void (*)();
TickHandler GetTimerVector();
void SetTimerVector(TickHandler handler);
inline constexpr double TicksPerSecond = 1193181.0 / 65536.0;

// The clock of the backend in use is virtual (set as a backend is installed): then no tick
// thread starts, and the backend calls RunTicksBetween as its clock advances.
void SetVirtualTickClock(bool isVirtual);
// Calls the timer vector once for every tick boundary in (fromMs, toMs].
void RunTicksBetween(std::uint64_t fromMs, std::uint64_t toMs);
// Stops the tick thread (at program end); nothing happens when none runs.
void StopTickThread();
