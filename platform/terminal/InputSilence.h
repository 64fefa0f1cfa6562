// How long nobody has typed at a terminal that a program of a page command reads itself:
// the kernel notes the time of the last read on the terminal's device (as `w` shows it),
// so the program's terminal stays exactly as it is. The note is made only when a new span
// of 8 s has begun since the last one, and a line is read only once Enter ends it.
#pragma once

#include <cstdint>

// The wall clock (the time the kernel notes), in milliseconds.
std::int64_t WallClockMs();

// The time surely passed without input at the terminal on fd since sinceMs (wall clock):
// never more than has really passed since the last read, up to 8 s less.
std::uint64_t MsWithoutTerminalInput(int fd, std::int64_t sinceMs);
