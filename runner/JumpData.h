// Jump data: the text of each page that names which key leads to which page and after
// which delay the show moves on by itself; its check, the player's reading of it, and the
// dialog in which the author enters it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Types.h"

// A page number as the jump data write it; values too large for this are kept at the
// largest value, which names no page either.
using JumpTarget = std::uint32_t;

// Upper-cases a..z in place; true when the text is valid. errorPos is the position of the
// refused character, or the length + 1 when the text is valid or stops inside an entry.
bool CheckJumpData(CountedString& text, Byte& errorPos);

// The key character of a key as read from the console ("A".."Z", "0".."9", "!" Enter,
// "_" Space, ">" Right, "<" Left), or NoKeyChar. For the 0 of an extended key this reads
// its scan code.
inline constexpr Byte NoKeyChar = 0;
Byte JumpKeyChar(Byte key);
// A character the jump data name a key with (a letter in either case), as a key path of an
// export that plays gives them.
bool IsJumpKeyChar(char c);

struct KeyTarget {
    bool Found = false;
    JumpTarget Target = 0;
};
// The last entry that names keyChar or "*" decides.
KeyTarget FindKeyTarget(const CountedString& jumpData, Byte keyChar);

struct TimerEntry {
    bool Present = false;
    int Steps = 0;  // of 10 ms
    JumpTarget Target = 0;
};
// Only the first "=" of the text counts.
TimerEntry FindTimerEntry(const CountedString& jumpData);

// The F9 dialog for the current page.
void EditJumpData();

// A window with lines[0] as its title and lines 1..lastLine inside; a NUL character in a
// line swaps foreground and background. Waits for Enter or Esc.
using TextWindowLines = std::array<CountedString, 26>;
void ShowTextWindow(TextWindowLines lines, int lastLine);
CountedString Spaces(int n);
