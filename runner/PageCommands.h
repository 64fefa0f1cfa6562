// Page commands: one command a page, written in its first row ("GRAFIKDATEI:",
// "SOUND:", "PROGRAMMDATEI:" and an argument up to the first blank), found, tried with F10,
// and the start of a program.
#pragma once

#include "platform/Types.h"

enum PageCommandKind : Byte {
    NoCommand = 0,
    PictureCommand = 1,
    SoundCommand = 2,
    ProgramCommand = 3
};

// Stores the current page first, then reads the command of its record; the file of a
// picture or program command is found by PageCommandFile.
PageCommandKind FindPageCommand(CountedString& argument);

// The file a page command names: a relative name that the current directory does not hold
// is taken from the project file's folder, where it is there; otherwise the name as written.
CountedString PageCommandFile(const CountedString& name);

// The same search over one screen image.
PageCommandKind FindPageCommandIn(const Byte* screen, CountedString& argument);

// The F10 command: runs the page's command until Esc.
void TestPageCommands();

// Runs the file at path itself (never through a shell) on a cleared screen and puts the
// page back; false after a message when it could not be started. endedIdle, where given,
// tells whether it was ended because nobody typed at it (a kiosk's idle limit).
bool RunProgram(const CountedString& path, bool* endedIdle = nullptr);
