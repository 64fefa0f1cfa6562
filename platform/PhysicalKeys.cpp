/*
 * Turns key names into usage numbers, and key presses and typed text into entries of the key
 * queue. A press goes from TakeKeyPress through BiosKeyOf to QueueBiosKey; a key that gets no BIOS
 * code there is left to TakeTypedText, which queues the characters. The two share the swallowText
 * flag in KeysAndText, so a press has to be reported before the text it types.
 */
#include "platform/PhysicalKeys.h"

#include <array>
#include <cstring>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/KeyQueue.h"

namespace {

struct NamedKey {
    int usage;
    const char* name;
};

// The keys with a fixed name; letters, digits, F-keys and keypad digits are counted below.
constexpr std::array<NamedKey, 43> NamedKeys = {{
    {Usage::Enter, "Enter"},
    {Usage::Escape, "Escape"},
    {Usage::Backspace, "Backspace"},
    {Usage::Tab, "Tab"},
    {Usage::Space, "Space"},
    {45, "Minus"},
    {46, "Equal"},
    {47, "BracketLeft"},
    {48, "BracketRight"},
    {49, "Backslash"},
    {51, "Semicolon"},
    {52, "Quote"},
    {53, "Backquote"},
    {54, "Comma"},
    {55, "Period"},
    {56, "Slash"},
    {57, "CapsLock"},
    {70, "PrintScreen"},
    {71, "ScrollLock"},
    {Usage::Pause, "Pause"},
    {Usage::Insert, "Insert"},
    {Usage::Home, "Home"},
    {Usage::PageUp, "PageUp"},
    {Usage::Delete, "Delete"},
    {Usage::End, "End"},
    {Usage::PageDown, "PageDown"},
    {Usage::Right, "ArrowRight"},
    {Usage::Left, "ArrowLeft"},
    {Usage::Down, "ArrowDown"},
    {Usage::Up, "ArrowUp"},
    {Usage::NumLock, "NumLock"},
    {84, "NumpadDivide"},
    {85, "NumpadMultiply"},
    {86, "NumpadSubtract"},
    {87, "NumpadAdd"},
    {Usage::KeypadEnter, "NumpadEnter"},
    {Usage::KeypadPeriod, "NumpadDecimal"},
    {100, "IntlBackslash"},
    {Usage::LeftCtrl, "ControlLeft"},
    {Usage::LeftShift, "ShiftLeft"},
    {Usage::LeftAlt, "AltLeft"},
    {Usage::RightShift, "ShiftRight"},
    {Usage::RightAlt, "AltRight"},
}};

// Matches a prefix followed by a number from first to last and counts the usage up from
// firstUsage. "F12" with the range 1 to 12 gives n = 12 and 58 + 11 = 69. usage is written only on
// a match.
bool CountedName(std::string_view code, std::string_view prefix, int first, int last,
                 int firstUsage, int& usage) {
    if (code.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = code.substr(prefix.size());
    if (rest.empty() || rest.size() > 2) return false;
    int n = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    // One spelling per key: "F05" is refused although its number is in range.
    if (rest.size() == 2 && rest[0] == '0') return false;
    if (n < first || n > last) return false;
    usage = firstUsage + (n - first);
    return true;
}

// The scan code the BIOS gives with Alt for the letter and digit keys (by key position).
int AltScanCode(int usage) {
    // Each string is a row of keys from left to right, and scan codes rise by one along it. S
    // stands at index 1 of the second row, so it gets 30 + 1 = 31.
    static const char rows[][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int firstScan[] = {16, 30, 44};
    if (usage >= Usage::A && usage <= Usage::Z) {
        char letter = static_cast<char>('A' + (usage - Usage::A));
        for (int r = 0; r < 3; ++r)
            if (const char* p = std::strchr(rows[r], letter))
                return firstScan[r] + int(p - rows[r]);
    }
    // The digit row runs 1 to 9 and then 0, in usages as in scan codes: 1 gives 120 and 0 gives
    // 129.
    if (usage >= Usage::Digit1 && usage <= Usage::Digit0) return 120 + (usage - Usage::Digit1);
    return 0;
}

// The extended keys of the cursor block and, with Num Lock off, of the keypad.
int NavigationScan(int usage, bool numLock) {
    switch (usage) {
        case Usage::Home:
            return Scan::Home;
        case Usage::Up:
            return Scan::Up;
        case Usage::PageUp:
            return Scan::PgUp;
        case Usage::Left:
            return Scan::Left;
        case Usage::Right:
            return Scan::Right;
        case Usage::End:
            return Scan::End;
        case Usage::Down:
            return Scan::Down;
        case Usage::PageDown:
            return Scan::PgDn;
        case Usage::Insert:
            return Scan::Ins;
        case Usage::Delete:
            return Scan::Del;
        default:
            break;
    }
    // With Num Lock on, the keypad's digits and its point are no navigation keys; 0 lets BiosKeyOf
    // go on, and their characters come as text.
    if (numLock) return 0;
    // Keypad 1..9, 0 and the decimal point, in usage order.
    static constexpr Byte keypad[] = {Scan::End,  Scan::Down,  Scan::PgDn, Scan::Left,
                                      0,          Scan::Right, Scan::Home, Scan::Up,
                                      Scan::PgUp, Scan::Ins,   Scan::Del};
    // Keypad 5 has usage 93 and so index 4, whose 0 means that it moves nothing.
    if (usage >= Usage::Keypad1 && usage <= Usage::KeypadPeriod)
        return keypad[usage - Usage::Keypad1];
    return 0;
}

// With Ctrl the BIOS has codes of its own for some cursor keys.
int CtrlNavigationScan(int scan) {
    // Scan codes without a Ctrl form of their own, such as those of Up or Insert, come back
    // unchanged.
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

BiosKey Plain(Byte value) {
    return {BiosKey::Plain, value};
}
BiosKey Extended(int scan) {
    return {BiosKey::Extended, static_cast<Byte>(scan)};
}

}  // namespace

int UsageOfCodeName(std::string_view code) {
    int usage = 0;
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return Usage::A + (code[3] - 'A');
    // Digit0 has the highest usage of the row, not the lowest, so it can't be counted from '0'.
    // "Digit4" gives 30 + 3 = 33.
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return code[5] == '0' ? Usage::Digit0 : Usage::Digit1 + (code[5] - '1');
    if (CountedName(code, "F", 1, 12, Usage::F1, usage)) return usage;
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
        return code[6] == '0' ? Usage::Keypad0 : Usage::Keypad1 + (code[6] - '1');
    for (const NamedKey& k : NamedKeys)
        if (code == k.name) return k.usage;
    return 0;
}

BiosKey BiosKeyOf(int usage, const KeyModifiers& m, char layoutLetter) {
    // Alt wins over Ctrl and Ctrl over Shift when several are held. Shift+F3 has n = 2 and gives
    // 84 + 2 = 86.
    if (usage >= Usage::F1 && usage <= Usage::F10) {
        int n = usage - Usage::F1;  // F1 59, Shift 84, Ctrl 94, Alt 104
        return Extended(m.Alt ? 104 + n : m.Ctrl ? 94 + n : m.Shift ? 84 + n : 59 + n);
    }
    if (usage == Usage::F11) return {BiosKey::Fullscreen, 0};
    if (usage == Usage::F12) return Extended(Scan::F12);
    // This comes before the switch so that a keypad key acting as a cursor key gets its scan code.
    // Shift and Alt don't change the result.
    if (int nav = NavigationScan(usage, m.NumLock))
        return Extended(m.Ctrl ? CtrlNavigationScan(nav) : nav);
    switch (usage) {
        case Usage::Enter:
        case Usage::KeypadEnter:
            return Plain(m.Ctrl ? 10 : KeyEnter);
        case Usage::Escape:
            return Plain(KeyEsc);
        case Usage::Backspace:
            return Plain(m.Ctrl ? 127 : KeyBackspace);
        case Usage::Tab:
            return m.Shift ? Extended(Scan::ShiftTab) : Plain(KeyTab);
        case Usage::Pause:
            if (!m.Ctrl) return {};
            return {BiosKey::Plain, 3, true};  // Ctrl-Break
        default:
            break;
    }
    // With Ctrl and Alt both held, neither this branch nor the Alt branch below applies, so
    // whatever character the combination types still arrives as text.
    if (m.Ctrl && !m.Alt && layoutLetter >= 'a' && layoutLetter <= 'z') {
        // The letters a to z become the control codes 1 to 26, so c gives 3.
        Byte code = static_cast<Byte>(layoutLetter - 'a' + 1);
        return {BiosKey::Plain, code, code == 3};  // Ctrl-C stands for Ctrl-Break
    }
    if (m.Alt && !m.Ctrl)
        if (int scan = AltScanCode(usage)) {
            BiosKey k = Extended(scan);
            // The extended code already stands for this key; without the flag a character typed by
            // the same press would be queued as a second key.
            k.swallowText = true;
            return k;
        }
    return {};  // printable keys arrive as text
}

// A break that carries a key value queues the key first and signals afterwards. Kinds None and
// Fullscreen queue nothing.
void QueueBiosKey(const BiosKey& key) {
    if (key.kind == BiosKey::Plain) PushKey(key.value);
    if (key.kind == BiosKey::Extended) PushExtendedKey(key.value);
    if (key.ctrlBreak) SignalCtrlBreak();
}

bool TakeKeyPress(KeysAndText& k, int usage, const KeyModifiers& mods, char layoutLetter,
                  bool& fullscreen) {
    // Each press starts afresh: if an earlier Alt+letter typed no text, its leftover flag would
    // otherwise eat the text of this key.
    k.swallowText = false;
    const BiosKey key = BiosKeyOf(usage, mods, layoutLetter);
    fullscreen = key.kind == BiosKey::Fullscreen;
    if (key.kind == BiosKey::None || fullscreen) return false;  // printables arrive as text
    QueueBiosKey(key);
    k.swallowText = key.swallowText;
    return true;
}

bool TakeTypedText(KeysAndText& k, std::string_view utf8) {
    // The flag is good for one call and drops the whole text of that call, not just its first
    // character.
    if (k.swallowText) {
        k.swallowText = false;
        return false;
    }
    bool any = false;
    for (std::size_t i = 0; i < utf8.size();) {
        cp437::Decoded d = cp437::DecodeUtf8(utf8.data(), i, utf8.size());
        // Nothing could be decoded here, so one byte is skipped; without that step the loop would
        // stay at the same place for ever.
        if (d.used == 0) {
            ++i;
            continue;
        }
        i += d.used;
        int code = cp437::FromUnicode(d.cp);
        // Drops results below the space. Enter, Tab, Escape and Backspace are queued from their
        // presses, so a control character in the text must not add them again.
        if (code < 32) continue;
        PushKey(static_cast<Byte>(code));
        any = true;
    }
    return any;
}
