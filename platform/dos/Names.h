// File names and directories. Every name the programs pass or get is CP437; the file
// system sees UTF-8. "C:" (any case) stands for the root of the one tree.
#pragma once

#include <string>

#include "platform/Types.h"

// File names on disk are UTF-8; the programs see CP437.
std::string ToFileSystemName(const CountedString& cp437Name);
CountedString FromFileSystemName(const std::string& utf8Name);

// Names: absolute, "." and ".." resolved, case kept; "C:" (any case) stands for the root.
// A name of any length stays whole (the system refuses what it cannot take).
CountedString ExpandFileName(const CountedString& name);
struct SplitName {
    CountedString Dir;  // with trailing "/"
    CountedString Name;
    CountedString Ext;  // with its dot, or empty
};
SplitName SplitPath(const CountedString& path);

// Directories: drive 0 = current, 3 = C:. Other drives do not exist.
CountedString CurrentDirectory(int drive = 0);    // I/O result set when it fails
bool ChangeDirectory(const CountedString& path);  // "C:" changes the drive (always C)

// The folder of a program's own state files, with its "/" at the end:
// $XDG_STATE_HOME/program when that is an absolute path, else ~/.local/state/program; it
// need not exist. Empty without a home.
CountedString UserStateDirectory(const CountedString& program);
// Makes the folders of UserStateDirectory that are missing, open to the user alone; false
// when it is not there afterwards.
bool MakeUserStateDirectory(const CountedString& program);

// For the services: takes a leading "C:" off the name (true); another drive letter sets
// badDrive.
bool StripDrive(std::string& name, bool& badDrive);
