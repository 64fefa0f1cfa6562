// What the machine has left: memory for the heap and room on the disk of the current
// folder. One implementation for Linux, one for the browser (wasm heap, in-memory files).
#pragma once

#include <cstdint>

// Bytes; -1 when it cannot be told.
std::int64_t AvailableMemoryBytes();
std::int64_t AvailableDiskBytes();
