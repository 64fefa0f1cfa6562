// Free memory and free disk space, both clamped to the 32-bit signed range.
#pragma once

#include <cstdint>

// Free memory in bytes, clamped to the 32-bit signed range. Tests may fix the value.
std::int32_t FreeMemory();
void SetFreeMemoryOverride(std::int64_t bytes);  // negative: the real value again

std::int64_t FreeDiskSpace(int drive = 0);  // bytes; -1: no drive (0 = current, 3 = C:)
