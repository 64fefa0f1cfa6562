// SDL keyboard events as keys of the PC keyboard buffer: typed text from any layout as code
// page 437 bytes, every other key as its BIOS value (0 + scan code for the extended ones),
// and the held Shift and Alt keys from the modifier state.
#pragma once

#include <SDL.h>

#include "platform/PhysicalKeys.h"

struct HeldModifiers {
    bool Alt = false, LeftShift = false, RightShift = false;
    bool operator==(const HeldModifiers&) const = default;
};

class KeyInput {
  public:
    // A key press; true when it put a key into the buffer. F11 is the window's own key
    // (fullscreen) and is reported through fullscreenToggle instead.
    bool KeyDown(const SDL_Keysym& key, bool& fullscreenToggle);
    // Typed text (UTF-8); true when it put a key into the buffer.
    bool Text(const char* utf8);

    // The state the program reads; all released while the window has no keyboard focus.
    HeldModifiers Held(SDL_Keymod mods) const;
    void SetFocus(bool focused) { focused_ = focused; }

  private:
    bool AltMeant(SDL_Keymod mods) const;
    KeysAndText keys_;
    bool focused_ = true;
};
