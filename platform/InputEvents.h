// Input that is not a key: the mouse (or a touch) on a screen cell, and a pasted text.
// Backends queue them with PushInputEvent; each one also puts the extended key
// 0, Scan::Input into the key queue, in order with the keys, so that every loop that waits
// for a key wakes for it. Loops that know the key read the event with LastInputEvent; all
// others ignore an unknown scan code, as they ignore any extended key they have no use for.
#pragma once

#include <string>

#include "platform/Types.h"

namespace Scan {
inline constexpr Byte Input = 0xF0;  // no key of the keyboard has this scan code
}

struct InputEvent {
    enum Kind : Byte {
        Press,    // a button went down (a touch began)
        Drag,     // the mouse moved with a button held
        Release,  // the button came up
        Wheel,    // Button -1 up, +1 down
        Paste,    // Text holds pasted text (UTF-8, as it came)
    } kind = Press;
    int Button = 0;  // 0 left, 1 middle, 2 right; the wheel's direction
    int Col = 1;     // screen cell 1..80, 1..25; a drag outside the page is held at its edge
    int Row = 1;
    std::string Text;
};

void PushInputEvent(InputEvent e);
// The event that belongs to the 0, Scan::Input read last; a plain key event (kind Press,
// Col 0) before any was read.
const InputEvent& LastInputEvent();
