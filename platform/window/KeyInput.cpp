#include "platform/window/KeyInput.h"

#include <cstring>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/KeyQueue.h"

namespace {

// The scan code the BIOS gives with Alt for the letter and digit keys (by key position).
int AltScanCode(SDL_Scancode s) {
    static const char rows[][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int firstScan[] = {16, 30, 44};
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
        char letter = static_cast<char>('A' + (s - SDL_SCANCODE_A));
        for (int r = 0; r < 3; ++r)
            if (const char* p = std::strchr(rows[r], letter))
                return firstScan[r] + int(p - rows[r]);
    }
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return 120 + (s - SDL_SCANCODE_1);
    return 0;
}

// The extended keys of the cursor block and the keypad (with Num Lock off).
int NavigationScan(SDL_Scancode s, bool numLock) {
    switch (s) {
        case SDL_SCANCODE_HOME:
            return Scan::Home;
        case SDL_SCANCODE_UP:
            return Scan::Up;
        case SDL_SCANCODE_PAGEUP:
            return Scan::PgUp;
        case SDL_SCANCODE_LEFT:
            return Scan::Left;
        case SDL_SCANCODE_RIGHT:
            return Scan::Right;
        case SDL_SCANCODE_END:
            return Scan::End;
        case SDL_SCANCODE_DOWN:
            return Scan::Down;
        case SDL_SCANCODE_PAGEDOWN:
            return Scan::PgDn;
        case SDL_SCANCODE_INSERT:
            return Scan::Ins;
        case SDL_SCANCODE_DELETE:
            return Scan::Del;
        default:
            break;
    }
    if (numLock) return 0;
    switch (s) {
        case SDL_SCANCODE_KP_7:
            return Scan::Home;
        case SDL_SCANCODE_KP_8:
            return Scan::Up;
        case SDL_SCANCODE_KP_9:
            return Scan::PgUp;
        case SDL_SCANCODE_KP_4:
            return Scan::Left;
        case SDL_SCANCODE_KP_6:
            return Scan::Right;
        case SDL_SCANCODE_KP_1:
            return Scan::End;
        case SDL_SCANCODE_KP_2:
            return Scan::Down;
        case SDL_SCANCODE_KP_3:
            return Scan::PgDn;
        case SDL_SCANCODE_KP_0:
            return Scan::Ins;
        case SDL_SCANCODE_KP_PERIOD:
            return Scan::Del;
        default:
            return 0;
    }
}

// With Ctrl the BIOS has codes of its own for some cursor keys.
int CtrlNavigationScan(int scan) {
    switch (scan) {
        case Scan::Left:
            return 115;
        case Scan::Right:
            return 116;
        case Scan::End:
            return 117;
        case Scan::PgDn:
            return 118;
        case Scan::Home:
            return 119;
        case Scan::PgUp:
            return 132;
        default:
            return scan;
    }
}

}  // namespace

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
    bool alt = AltMeant(mods);
    bool ctrl = (mods & KMOD_CTRL) != 0;
    bool shift = (mods & KMOD_SHIFT) != 0;
    SDL_Scancode s = key.scancode;

    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) {
        int n = s - SDL_SCANCODE_F1;  // F1 59, Shift 84, Ctrl 94, Alt 104
        PushExtendedKey(static_cast<Byte>(alt ? 104 + n : ctrl ? 94 + n : shift ? 84 + n : 59 + n));
        return true;
    }
    if (s == SDL_SCANCODE_F11) {
        fullscreenToggle = true;
        return false;
    }
    if (s == SDL_SCANCODE_F12) {
        PushExtendedKey(Scan::F12);
        return true;
    }
    if (int nav = NavigationScan(s, (mods & KMOD_NUM) != 0)) {
        PushExtendedKey(static_cast<Byte>(ctrl ? CtrlNavigationScan(nav) : nav));
        return true;
    }
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            PushKey(ctrl ? 10 : KeyEnter);
            return true;
        case SDLK_ESCAPE:
            PushKey(KeyEsc);
            return true;
        case SDLK_BACKSPACE:
            PushKey(ctrl ? 127 : KeyBackspace);
            return true;
        case SDLK_TAB:
            if (shift) {
                PushExtendedKey(15);
            } else {
                PushKey(KeyTab);
            }
            return true;
        case SDLK_PAUSE:
            if (!ctrl) return false;
            PushKey(3);  // Ctrl-Break
            SignalCtrlBreak();
            return true;
        default:
            break;
    }
    if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        Byte code = static_cast<Byte>(key.sym - SDLK_a + 1);
        PushKey(code);
        if (code == 3) SignalCtrlBreak();  // Ctrl-C stands for Ctrl-Break
        return true;
    }
    if (alt && !ctrl) {
        if (int scan = AltScanCode(s)) {
            PushExtendedKey(static_cast<Byte>(scan));
            swallowText_ = true;
            return true;
        }
    }
    return false;  // printable keys arrive as text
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
