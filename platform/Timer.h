// The timer tick behind the timer vector (see Dos.h): a thread on a real clock, or, with a
// virtual clock, the ticks that fall into each advance of that clock.
#pragma once

#include <cstdint>

// Calls the timer vector once for every tick boundary in (fromMs, toMs].
void RunTicksBetween(std::uint64_t fromMs, std::uint64_t toMs);
// Stops the tick thread (at program end).
void StopTickThread();
