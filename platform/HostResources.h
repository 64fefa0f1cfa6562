// What the machine has left: memory for the heap and room on the disk of the current
// folder; where the browser player is. One implementation for Linux, one for the browser
// (wasm heap, in-memory files, the page itself).
#pragma once

#include <cstdint>
#include <string>

// Bytes; -1 when it cannot be told.
std::int64_t AvailableMemoryBytes();
// Linux: the memory told by a meminfo file, or by the kernel where the file cannot be read.
std::int64_t AvailableMemoryBytesFrom(const char* meminfoPath);
std::int64_t AvailableDiskBytes();

// Linux: the folder of the running program, with its "/" (empty where it cannot be told).
std::string ProgramFolder();

// The player of exported shows: beside the running program in the build tree
// (web/presenter.html) or in the installed share folder (../share/presenter/web/); in the
// browser the editor's own page, written to a file. Empty when there is none.
std::string FindWebPlayer();
