// The names around a project file: its backup, its recovery file and names shortened to fit a
// message.
#pragma once

#include <cstddef>

#include "platform/Types.h"

inline constexpr int ProjectRecordSize = 4096;

// The path with its extension replaced by ".BAK" (a name without one gets ".BAK" added).
CountedString BackupName(const CountedString& path);
// The path with its extension replaced by ".SAV"; never the path itself.
CountedString RecoveryName(const CountedString& path);

// The text cut at its start to at most room characters, "..." marking the cut.
CountedString ShortenFront(const CountedString& text, std::size_t room);

// True when the file exists and is marked read-only.
bool IsReadOnlyFile(const CountedString& path);

// The first line of a file read as text: up to the first carriage return or character 26
// or the end, at most 255 characters. False when the file cannot be opened or read.
bool ReadFirstLine(const CountedString& path, CountedString& line);
