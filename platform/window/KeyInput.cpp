#include "platform/window/KeyInput.h"

#include <cstring>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/KeyQueue.h"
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
    swallowText_ = false;
    fullscreenToggle = false;
    SDL_Keymod mods = static_cast<SDL_Keymod>(key.mod);
    KeyModifiers m{AltMeant(mods), (mods & KMOD_CTRL) != 0, (mods & KMOD_SHIFT) != 0,
                   (mods & KMOD_NUM) != 0};
    // SDL's scancodes are the USB usage numbers of the shared key table.
    char letter = key.sym >= SDLK_a && key.sym <= SDLK_z ? static_cast<char>(key.sym) : 0;
    BiosKey k = BiosKeyOf(static_cast<int>(key.scancode), m, letter);
    switch (k.kind) {
        case BiosKey::None:
            return false;  // printable keys arrive as text
        case BiosKey::Fullscreen:
            fullscreenToggle = true;
            return false;
        default:
            break;
    }
    QueueBiosKey(k);
    swallowText_ = k.swallowText;
    return true;
}

bool KeyInput::Text(const char* utf8) {
    if (swallowText_) {
        swallowText_ = false;
        return false;
    }
    bool any = false;
    std::size_t n = std::strlen(utf8);
    for (std::size_t i = 0; i < n;) {
        cp437::Decoded d = cp437::DecodeUtf8(utf8, i, n);
        if (d.used == 0) {
            ++i;
            continue;
        }
        i += d.used;
        int code = cp437::FromUnicode(d.cp);
        // Characters without a CP437 form (the euro sign...) give no key, as on the PC.
        if (code < 32) continue;
        PushKey(static_cast<Byte>(code));
        any = true;
    }
    return any;
}
