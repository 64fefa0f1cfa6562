// The names around a project file: its backup, its recovery file and names shortened to fit a
// message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Types.h"

inline constexpr int ProjectRecordSize = 4096;

// The path with its extension replaced by ".BAK" (a name without one gets ".BAK" added).
CountedString BackupName(const CountedString& path);
// The path with its extension replaced by ".SAV"; never the path itself.
CountedString RecoveryName(const CountedString& path);
// Where the recovery file of a project may be, in the order they are tried: beside the
// project (RecoveryName), then, for a project whose folder takes no file, in the current
// folder and in the user's state folder (UserStateDirectory) under a name that tells
// projects of the same name in other folders apart (NAME.0123456789abcdef.SAV).
std::vector<CountedString> RecoveryPlaces(const CountedString& project);

// The text cut at its start to at most room characters, "..." marking the cut.
CountedString ShortenFront(const CountedString& text, std::size_t room);

// Why a file that was to be read as a project or art could not be: not there, a folder, or
// not readable (no access, another error), as the message for the user ("Projekt: NAME
// nicht gefunden.", "Projekt: NAME ist ein Ordner.", "Projekt: NAME kann nicht gelesen
// werden (kein Zugriff)."), the name shortened to fit a box.
CountedString CannotReadMessage(const CountedString& path);

// Why a file could not be written, from the I/O result of the failed step: "Ordner nicht
// gefunden", "kein Zugriff", "Datenträger voll" or "Fehler N".
std::string WriteFailureReason(int io);

// True when the file exists and is marked read-only.
bool IsReadOnlyFile(const CountedString& path);

// The first line of a file read as text: up to the first carriage return or character 26
// or the end, at most 255 characters. False when the file cannot be opened or read.
bool ReadFirstLine(const CountedString& path, CountedString& line);
