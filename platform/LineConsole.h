// A line-mode console for chatter: on a terminal the screen can be cleared, lines are
// written and a typed line is read with its echo and editing (the terminal is raw only
// while a line is typed and restored on every way out); when standard input or output is
// not a terminal, lines are read as they come, without echo, and replies are plain lines.
// Text in and out is CP437; the terminal and the streams see UTF-8.
#pragma once

#include <string_view>

#include "platform/Types.h"

// Opens the console on the given descriptors; true when both are a terminal.
bool OpenLineConsole(int inFd = 0, int outFd = 1);
bool LineConsoleIsTerminal();
// Clears a terminal and puts the cursor home; does nothing on a stream.
void ClearLineScreen();
// Writes the text and a line end. Control codes show as their glyphs, never raw.
void WriteLine(std::string_view cp437);
// Reads one line of up to 255 characters; false at the end of the input. On a terminal,
// Ctrl-C writes ^C, restores the terminal and ends the program with exit code 0.
bool ReadLine(CountedString& line);
// Gives the terminal back its modes (also done at exit and on a terminating signal).
void CloseLineConsole();

// The editing of a typed line, byte by byte, apart from the terminal.
struct LineEditor {
    CountedString Line;  // CP437, at most 255 characters
    std::string Utf8;    // the bytes of a character not yet complete
    int Escape = 0;      // 0 plain, 1 after Esc, 2 in a CSI sequence, 3 after Esc O
};
enum class LineKey { Editing, Enter, Interrupt };
// Backspace (8 or 127) removes the last character, Esc the whole line, Enter (CR or LF)
// ends it, Ctrl-C interrupts; other control bytes and the escape sequences of cursor and
// function keys are ignored; typed UTF-8 becomes CP437; characters past 255 are dropped.
LineKey FeedLineByte(LineEditor& ed, unsigned char b);
// No byte followed an Esc in time: it was the Esc key.
void FeedLineTimeout(LineEditor& ed);
