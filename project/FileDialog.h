// The file selection dialog: the current directory's entries, five to a row, directories
// first; the arrows move the highlight, Enter opens a directory or takes a file, A to E
// change the drive, Esc leaves. The current directory stays where the user left it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Types.h"

inline constexpr int FileListCapacity = 100;

struct FileEntry {
    Byte Attr = 0;
    std::int32_t Time = 0;  // packed date and time
    std::int64_t Size = 0;
    CountedString Name;  // whole, as the file system gives it
};

// The current directory with a "/" at its end; the chosen file's directory.
extern CountedString DirPath;

// True when the user chose a file: chosen then holds DirPath and its name. False when the
// user left with Esc; chosen is unchanged.
bool ChooseFile(CountedString& chosen);

// The parts of one listing, for the dialog and its tests.
std::vector<FileEntry> ListDirectory(const CountedString& dirPath);  // sorted, at most 100
void SortFileList(std::vector<FileEntry>& list);
CountedString EntryLabel(const FileEntry& e);           // the name as its slot shows it
CountedString EntryInfo(const FileEntry& e);            // the bottom line of the window
CountedString PathTitle(const CountedString& dirPath);  // the top line of the window
