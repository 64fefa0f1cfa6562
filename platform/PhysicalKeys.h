// Keys of the PC keyboard by their place on it: the USB HID usage numbers (SDL's scancodes
// are the same numbers) and the names the browser's KeyboardEvent.code gives them, and the
// one table from such a key to what the BIOS puts into the keyboard buffer. Printable keys
// give nothing here: their characters arrive as typed text, so any layout works.
#pragma once

#include <string_view>

#include "platform/Types.h"

namespace Usage {
inline constexpr int A = 4, Z = 29, Digit1 = 30, Digit0 = 39, Enter = 40, Escape = 41,
                     Backspace = 42, Tab = 43, Space = 44, F1 = 58, F10 = 67, F11 = 68, F12 = 69,
                     Pause = 72, Insert = 73, Home = 74, PageUp = 75, Delete = 76, End = 77,
                     PageDown = 78, Right = 79, Left = 80, Down = 81, Up = 82, NumLock = 83,
                     KeypadEnter = 88, Keypad1 = 89, Keypad0 = 98, KeypadPeriod = 99,
                     LeftCtrl = 224, LeftShift = 225, LeftAlt = 226, RightCtrl = 228,
                     RightShift = 229, RightAlt = 230;
}

// The usage of a KeyboardEvent.code name ("KeyA", "F5", "ArrowUp", "ShiftLeft"...); 0 for a
// name that the table does not know.
int UsageOfCodeName(std::string_view code);

struct KeyModifiers {
    bool Alt = false;  // the left Alt key only: the right one is AltGr on most layouts
    bool Ctrl = false;
    bool Shift = false;
    bool NumLock = false;
};

struct BiosKey {
    enum Kind { None, Plain, Extended, Fullscreen } kind = None;
    Byte value = 0;            // the key value (Plain) or the scan code after a 0 (Extended)
    bool ctrlBreak = false;    // Ctrl-Break (or Ctrl-C, which stands for it)
    bool swallowText = false;  // the text the same key types is already delivered (Alt+letter)
};

// The BIOS key for a key press. layoutLetter is the letter a..z that the keyboard's layout
// puts on the key (0 when none): Ctrl+letter follows the layout, Alt+letter the key's place.
// F11 is no key of the program: it switches the display's fullscreen.
BiosKey BiosKeyOf(int usage, const KeyModifiers& mods, char layoutLetter = 0);

// Puts a Plain or Extended key into the key queue, and signals Ctrl-Break with it; None and
// Fullscreen are the backend's own to handle.
void QueueBiosKey(const BiosKey& key);

// A backend that sees key presses and typed text apart (the window, the browser): presses
// go through the table, text becomes code page 437 keys, and the text that a press has
// already delivered (Alt+letter) is swallowed.
struct KeysAndText {
    bool swallowText = false;
};
// A key press: true when it put a key into the queue; fullscreen tells an F11.
bool TakeKeyPress(KeysAndText& k, int usage, const KeyModifiers& mods, char layoutLetter,
                  bool& fullscreen);
// Typed text (UTF-8): each character with a code page 437 form as its key (the euro sign
// gives none, as on the PC); true when any was queued.
bool TakeTypedText(KeysAndText& k, std::string_view utf8);
