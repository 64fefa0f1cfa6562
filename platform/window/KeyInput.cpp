#include "platform/window/KeyInput.h"

#include "platform/Console.h"
#include "platform/PhysicalKeys.h"

// Only the left Alt key is Alt: the right one is AltGr on German and most other keyboards
// (it types @ \ { [ ] } ~ |), and SDL cannot tell the layouts apart. Were it Alt, every @
// typed would open the menu bar.
bool KeyInput::AltMeant(SDL_Keymod mods) const {
    return (mods & KMOD_LALT) != 0;
}

HeldModifiers KeyInput::Held(SDL_Keymod mods) const {
    if (!focused_) return {};
    return {AltMeant(mods), (mods & KMOD_LSHIFT) != 0, (mods & KMOD_RSHIFT) != 0};
}

bool KeyInput::KeyDown(const SDL_Keysym& key, bool& fullscreenToggle) {
    SDL_Keymod mods = static_cast<SDL_Keymod>(key.mod);
    KeyModifiers m{AltMeant(mods), (mods & KMOD_CTRL) != 0, (mods & KMOD_SHIFT) != 0,
                   (mods & KMOD_NUM) != 0};
    // SDL's scancodes are the USB usage numbers of the shared key table.
    char letter = key.sym >= SDLK_a && key.sym <= SDLK_z ? static_cast<char>(key.sym) : 0;
    return TakeKeyPress(keys_, static_cast<int>(key.scancode), m, letter, fullscreenToggle);
}

bool KeyInput::Text(const char* utf8) {
    return TakeTypedText(keys_, utf8);
}
