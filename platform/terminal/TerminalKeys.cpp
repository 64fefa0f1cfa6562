#include "platform/terminal/TerminalKeys.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/terminal/TerminalClipboard.h"

namespace {

// Modifier bits of xterm and kitty sequences (the parameter minus one).
constexpr int ModShift = 1, ModAlt = 2, ModCtrl = 4;
constexpr int EventPress = 1, EventRelease = 3;

// One key as the decoder understood it.
struct KeyEvent {
    bool extended = false;
    Byte value = 0;  // key byte or scan code; 0 with !extended: nothing to deliver
    int mods = 0;    // ModShift | ModAlt | ModCtrl
    bool arrow = false;
    bool menuKey = false;  // F12: the menu key where Alt cannot be seen
};

bool Fallbacks(const KeyDecoder& d) {
    return !d.term.kittyKeys && !d.term.exactElsewhere;
}

void HeldStateChanged(KeyDecoder& d, KeyOutput& out) {
    out.modifierChanged = true;
    ++d.input.changes;
}

// A change of a held state that must wait until the program has read the keys before it:
// the sequence is left undecoded for a later call.
bool ChangeWaits(KeyDecoder& d) {
    if (!d.input.changesWait) return false;
    d.input.changeHeldBack = true;
    return true;
}

// Hands one key to the queue, keeping the fallback states of the held keys.
void Emit(KeyDecoder& d, KeyOutput& out, const KeyEvent& e) {
    if (d.muted) return;
    if (!d.term.kittyKeys) {
        // Alt with a key (or F12 where Alt cannot be seen) is Alt held for one look; the key
        // itself is not typed.
        const bool altKey = (e.mods & ModAlt) || (e.menuKey && Fallbacks(d));
        bool alt = d.held.altOneLook || altKey, shift = d.held.shiftByArrow,
             ctrl = d.held.ctrlByArrow;
        if (Fallbacks(d)) {
            shift = (e.mods & ModShift) && (e.arrow || d.held.shiftByArrow);
            ctrl = (e.mods & ModCtrl) && (e.arrow || d.held.ctrlByArrow);
        }
        if (alt != d.held.altOneLook || shift != d.held.shiftByArrow ||
            ctrl != d.held.ctrlByArrow) {
            if (ChangeWaits(d)) return;
            HeldStateChanged(d, out);
        }
        d.held.altOneLook = alt;
        d.held.shiftByArrow = shift;
        d.held.ctrlByArrow = ctrl;
        if (altKey) {
            d.held.altLookPending = true;
            d.held.altSinceMs = d.nowMs;
            return;
        }
    } else if (e.mods & ModAlt) {
        return;  // Alt is seen as held; the key with it types nothing
    }
    // A key that lets a held Shift go comes after the release: first the program sees
    // Shift up (a brush paints the cell it stands on), then the key.
    std::string& keys =
        d.input.changes != d.input.changesAtSequence && e.value != 3 ? d.input.deferred : out.keys;
    // A key handed out now ends a press of Alt that is seen without its release.
    if (&keys == &out.keys && (e.extended || e.value != 0)) d.held.altOneLook = false;
    if (e.extended) {
        keys.push_back('\0');
        keys.push_back(static_cast<char>(e.value));
    } else if (e.value != 0) {
        keys.push_back(static_cast<char>(e.value));
        if (e.value == 3) ++out.ctrlBreaks;
    }
}

void EmitPlain(KeyDecoder& d, KeyOutput& out, Byte value, int mods = 0) {
    KeyEvent e;
    e.value = value;
    e.mods = mods;
    Emit(d, out, e);
}

void EmitExtended(KeyDecoder& d, KeyOutput& out, Byte scan, int mods, bool arrow = false) {
    KeyEvent e;
    e.extended = true;
    e.value = scan;
    e.mods = mods;
    e.arrow = arrow;
    e.menuKey = scan == Scan::F12;
    Emit(d, out, e);
}

// The control code of Ctrl with a character key (Ctrl+C gives 3); 0 when it has none.
Byte ControlCode(char32_t key) {
    if (key >= 'a' && key <= 'z') return static_cast<Byte>(key - 'a' + 1);
    if (key >= '@' && key <= '_') return static_cast<Byte>(key - '@');
    return 0;
}

// A typed character as CP437; characters without a CP437 form are dropped.
void EmitCharacter(KeyDecoder& d, KeyOutput& out, char32_t cp, int mods) {
    int code = cp437::FromUnicode(cp);
    if (code <= 0) return;
    if (code == 127) code = KeyBackspace;
    EmitPlain(d, out, static_cast<Byte>(code), mods);
}

// Splits "a:b;c" into fields of numbers (a missing number is -1).
std::vector<std::vector<long>> ParseParameters(std::string_view params) {
    std::vector<std::vector<long>> fields(1, std::vector<long>(1, -1));
    for (char ch : params) {
        if (ch == ';') {
            fields.emplace_back(1, -1);
        } else if (ch == ':') {
            fields.back().push_back(-1);
        } else if (ch >= '0' && ch <= '9') {
            long& v = fields.back().back();
            if (v < 0) v = 0;
            if (v < 100'000'000) v = v * 10 + (ch - '0');
        }
    }
    return fields;
}

long Field(const std::vector<std::vector<long>>& f, std::size_t i, std::size_t k = 0) {
    if (i >= f.size() || k >= f[i].size()) return -1;
    return f[i][k];
}

// The modifier bits and event type of a "mods[:event]" field.
void ModsAndEvent(const std::vector<std::vector<long>>& f, std::size_t i, int& mods, int& event) {
    long m = Field(f, i, 0);
    long ev = Field(f, i, 1);
    mods = m > 0 ? static_cast<int>(m - 1) : 0;
    event = ev > 0 ? static_cast<int>(ev) : EventPress;
}

// A key event in kitty mode also tells whether Shift and Alt are down at all; false when
// that change has to wait (the key with it waits too).
bool CorrectHeldState(KeyDecoder& d, int mods, KeyOutput& out) {
    if (!d.term.kittyKeys) return true;
    const bool shiftUp = !(mods & ModShift) && (d.held.leftShift || d.held.rightShift);
    const bool altUp = !(mods & ModAlt) && (d.held.leftAlt || d.held.rightAlt);
    if (!shiftUp && !altUp) return true;
    if (ChangeWaits(d)) return false;
    if (shiftUp) d.held.leftShift = d.held.rightShift = false;
    if (altUp) d.held.leftAlt = d.held.rightAlt = false;
    HeldStateChanged(d, out);
    return true;
}

// Keys by the number of "CSI number ~".
int TildeScan(long n) {
    switch (n) {
        case 1:
        case 7:
            return Scan::Home;
        case 2:
            return Scan::Ins;
        case 3:
            return Scan::Del;
        case 4:
        case 8:
            return Scan::End;
        case 5:
            return Scan::PgUp;
        case 6:
            return Scan::PgDn;
        case 11:
            return Scan::F1;
        case 12:
            return Scan::F2;
        case 13:
            return Scan::F3;
        case 14:
            return Scan::F4;
        case 15:
            return Scan::F5;
        case 17:
            return Scan::F6;
        case 18:
            return Scan::F7;
        case 19:
            return Scan::F8;
        case 20:
            return Scan::F9;
        case 21:
            return Scan::F10;
        case 23:
            return Scan::F11;
        case 24:
            return Scan::F12;
        default:
            return 0;
    }
}

// Keys by the final letter of "CSI 1;mods X" and "SS3 X".
int LetterScan(char final, bool& arrow) {
    arrow = false;
    switch (final) {
        case 'A':
            arrow = true;
            return Scan::Up;
        case 'B':
            arrow = true;
            return Scan::Down;
        case 'C':
            arrow = true;
            return Scan::Right;
        case 'D':
            arrow = true;
            return Scan::Left;
        case 'H':
            return Scan::Home;
        case 'F':
            return Scan::End;
        case 'P':
            return Scan::F1;
        case 'Q':
            return Scan::F2;
        case 'R':
            return Scan::F3;
        case 'S':
            return Scan::F4;
        default:
            return 0;
    }
}

// Kitty's private-use key numbers of the keypad and the modifier keys.
struct KittyKey {
    long code;
    char plain;  // a character key, or 0
    Byte scan;   // an extended key, or 0
};
constexpr std::array<KittyKey, 28> KittyKeypad = {{
    {57399, '0', 0},        {57400, '1', 0},        {57401, '2', 0},        {57402, '3', 0},
    {57403, '4', 0},        {57404, '5', 0},        {57405, '6', 0},        {57406, '7', 0},
    {57407, '8', 0},        {57408, '9', 0},        {57409, '.', 0},        {57410, '/', 0},
    {57411, '*', 0},        {57412, '-', 0},        {57413, '+', 0},        {57414, '\r', 0},
    {57415, '=', 0},        {57416, ',', 0},        {57417, 0, Scan::Left}, {57418, 0, Scan::Right},
    {57419, 0, Scan::Up},   {57420, 0, Scan::Down}, {57421, 0, Scan::PgUp}, {57422, 0, Scan::PgDn},
    {57423, 0, Scan::Home}, {57424, 0, Scan::End},  {57425, 0, Scan::Ins},  {57426, 0, Scan::Del},
}};

void KittyModifierKey(KeyDecoder& d, long code, int event, KeyOutput& out) {
    bool down = event != EventRelease;
    bool* state = code == KittyLeftShift    ? &d.held.leftShift
                  : code == KittyRightShift ? &d.held.rightShift
                  : code == KittyLeftAlt    ? &d.held.leftAlt
                  : code == KittyRightAlt   ? &d.held.rightAlt
                                            : nullptr;
    if (!state) return;  // Ctrl, Super, AltGr and the like hold nothing we show
    if (*state != down) {
        if (ChangeWaits(d)) return;
        HeldStateChanged(d, out);
    }
    *state = down;
    // A press is seen at least once, even when its release comes in the same read.
    if (event == EventPress && (code == KittyLeftAlt || code == KittyRightAlt))
        d.held.altPressLook = true;
}

// "CSI code[:shifted[:base]] ; mods[:event] ; text u"
void KittyKeyEvent(KeyDecoder& d, const std::vector<std::vector<long>>& f, KeyOutput& out) {
    long code = Field(f, 0, 0);
    int mods = 0, event = EventPress;
    ModsAndEvent(f, 1, mods, event);
    if (code >= KittyLeftShift && code <= KittyLastModifier) {
        KittyModifierKey(d, code, event, out);
        return;
    }
    if (!CorrectHeldState(d, mods, out) || event == EventRelease || code < 0) return;
    switch (code) {
        case 13:
            EmitPlain(d, out, KeyEnter, mods);
            return;
        case 27:
            EmitPlain(d, out, KeyEsc, mods);
            return;
        case 127:
        case 8:
            EmitPlain(d, out, KeyBackspace, mods);
            return;
        case 9:
            if (mods & ModShift)
                EmitExtended(d, out, Scan::ShiftTab, mods & ~ModShift);
            else
                EmitPlain(d, out, KeyTab, mods);
            return;
        default:
            break;
    }
    for (const KittyKey& k : KittyKeypad) {
        if (k.code != code) continue;
        if (k.scan)
            EmitExtended(d, out, k.scan, mods,
                         k.scan == Scan::Left || k.scan == Scan::Right || k.scan == Scan::Up ||
                             k.scan == Scan::Down);
        else
            EmitPlain(d, out, static_cast<Byte>(k.plain), mods);
        return;
    }
    if (code >= KittyFunctionalFirst && code <= KittyFunctionalLast) return;  // nothing to type
    // The text the key produces, where the terminal sends it.
    if (f.size() > 2 && Field(f, 2, 0) > 0 && !(mods & ModCtrl)) {
        for (long cp : f[2])
            if (cp > 0) EmitCharacter(d, out, static_cast<char32_t>(cp), mods & ModAlt);
        return;
    }
    if (mods & ModCtrl) {
        if (Byte c = ControlCode(static_cast<char32_t>(code))) EmitPlain(d, out, c, mods & ModAlt);
        return;
    }
    long shifted = Field(f, 0, 1);
    long cp = (mods & ModShift) && shifted > 0 ? shifted : code;
    if (cp >= 32) EmitCharacter(d, out, static_cast<char32_t>(cp), mods & ModAlt);
}

void EmitEvent(KeyDecoder& d, KeyOutput& out, InputEvent e) {
    if (d.muted) return;
    out.keys.push_back('\0');
    out.keys.push_back(static_cast<char>(Scan::Input));
    out.events.push_back(std::move(e));
}

// "CSI < button ; column ; row M" (press, motion) or "... m" (release), mode 1006.
void MouseReport(KeyDecoder& d, const std::vector<std::vector<long>>& f, bool release,
                 KeyOutput& out) {
    long b = Field(f, 0), x = Field(f, 1), y = Field(f, 2);
    if (f.size() != 3 || b < 0 || x < 1 || y < 1 || x > 10'000 || y > 10'000) return;
    InputEvent e;
    e.Col = static_cast<int>(x);
    e.Row = static_cast<int>(y);
    if (b & 64) {  // the wheel: 64 up, 65 down; it has no release
        if (release || (b & 3) > 1) return;
        e.kind = InputEvent::Wheel;
        e.Button = (b & 3) == 0 ? -1 : 1;
    } else if (b & 32) {  // motion: with a button held only (mode 1002)
        if ((b & 3) == 3) return;
        e.kind = InputEvent::Drag;
        e.Button = static_cast<int>(b & 3);
    } else {
        if ((b & 3) == 3 && !release) return;
        e.kind = release ? InputEvent::Release : InputEvent::Press;
        e.Button = static_cast<int>(b & 3) == 3 ? 0 : static_cast<int>(b & 3);
    }
    EmitEvent(d, out, std::move(e));
}

// One complete CSI sequence: private marker, parameters, intermediates and the final byte.
void ControlSequence(KeyDecoder& d, std::string_view body, char final, KeyOutput& out) {
    char marker = 0;
    if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '<' || body[0] == '=')) {
        marker = body[0];
        body.remove_prefix(1);
    }
    for (char ch : body)
        if (ch >= 0x20 && ch <= 0x2F) return;  // intermediates: nothing a key sends
    auto f = ParseParameters(body);
    if (marker == '<' && (final == 'M' || final == 'm')) {
        MouseReport(d, f, final == 'm', out);
        return;
    }
    if (marker == '?') {
        if (final == 'u') {
            d.answers.kittyAnswered = true;
            d.answers.kittyFlags = static_cast<int>(std::max(0L, Field(f, 0)));
        } else if (final == 'c') {
            d.answers.deviceAttributesAnswered = true;
            // The first number is the terminal's class; the attributes follow it.
            for (std::size_t i = 1; i < f.size(); ++i)
                if (Field(f, i) == 4) d.answers.sixelAnnounced = true;
        }
        return;
    }
    if (marker) return;
    int mods = 0, event = EventPress;
    ModsAndEvent(f, 1, mods, event);
    int scan = 0;
    bool arrow = false;
    switch (final) {
        case 'u':
            KittyKeyEvent(d, f, out);
            return;
        case '~':
        case '$':
        case '^':
        case '@': {
            long n = Field(f, 0);
            if (final == '~' && n == 200) {  // a paste begins: its bytes are text, not keys
                d.input.pasting = true;
                d.input.pasteText.clear();
                return;
            }
            if (n == 27) {  // xterm's modifyOtherKeys: "CSI 27 ; mods ; code ~"
                if (f.size() < 3) return;
                std::vector<std::vector<long>> k = {{Field(f, 2)}, f[1]};
                KittyKeyEvent(d, k, out);
                return;
            }
            if (final == '$' || final == '@') mods |= ModShift;  // rxvt
            if (final == '^' || final == '@') mods |= ModCtrl;
            scan = TildeScan(n);
            break;
        }
        case 'Z':
            if (CorrectHeldState(d, mods, out) && event != EventRelease)
                EmitExtended(d, out, Scan::ShiftTab, mods & ~ModShift);
            return;
        case 'a':
        case 'b':
        case 'c':
        case 'd':  // rxvt's Shift+arrow
            mods |= ModShift;
            scan = LetterScan(static_cast<char>(final - 'a' + 'A'), arrow);
            break;
        default:
            scan = LetterScan(final, arrow);
            break;
    }
    if (scan == 0) return;  // unknown: dropped whole
    if (!CorrectHeldState(d, mods, out) || event == EventRelease) return;
    EmitExtended(d, out, static_cast<Byte>(scan), mods, arrow);
}

// SS3 sequences: the keypad in application mode, F1..F4, arrows.
void SingleShift(KeyDecoder& d, std::string_view body, char final, KeyOutput& out) {
    auto f = ParseParameters(body);
    int mods = Field(f, 0) > 0 ? static_cast<int>(Field(f, 0) - 1) : 0;
    bool arrow = false;
    if (final >= 'a' && final <= 'd') {  // rxvt's Ctrl+arrow
        int scan = LetterScan(static_cast<char>(final - 'a' + 'A'), arrow);
        EmitExtended(d, out, static_cast<Byte>(scan), mods | ModCtrl, arrow);
        return;
    }
    if (int scan = LetterScan(final, arrow)) {
        EmitExtended(d, out, static_cast<Byte>(scan), mods, arrow);
        return;
    }
    if (final == 'M') {
        EmitPlain(d, out, KeyEnter, mods);
        return;
    }
    static constexpr std::string_view keypad = "*+,-./0123456789";
    if (final >= 'j' && final <= 'y') EmitPlain(d, out, static_cast<Byte>(keypad[final - 'j']));
    if (final == 'X') EmitPlain(d, out, '=');
}

enum class Parse { Done, Incomplete };

constexpr std::string_view ClipboardAnswerStart = "52;";
constexpr std::size_t MaxClipboardAnswer = MaxPaste / 3 * 4 + 16;

void EndClipboardAnswer(KeyDecoder& d) {
    d.input.clipboardAnswerOpen = false;
    d.answers.clipboardAnswered = true;
    d.answers.clipboardHasText = Osc52AnswerText(d.input.clipboardBody, d.answers.clipboardText) &&
                                 !d.answers.clipboardText.empty();
    d.input.clipboardBody = {};
}

constexpr std::size_t MaxSequence = 64;
constexpr std::size_t MaxString = 8192;

Parse DecodeOne(KeyDecoder& d, std::string_view s, std::size_t& used, KeyOutput& out);

// Inside the clipboard's answer: a run of its data, its end, or a sequence that breaks it off
// (decoded as it comes: xterm puts its answer to the device attributes there). Nothing when
// the bytes are to be decoded as usual.
std::optional<Parse> ClipboardAnswerPart(KeyDecoder& d, std::string_view s, std::size_t& used) {
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (c == '\a') {
        EndClipboardAnswer(d);
        return Parse::Done;
    }
    if (c != 0x1B) {
        std::size_t n = std::min(s.find_first_of("\a\x1b"), s.size());
        std::size_t room =
            MaxClipboardAnswer - std::min(MaxClipboardAnswer, d.input.clipboardBody.size());
        d.input.clipboardBody.append(s.substr(0, std::min(n, room)));
        used = n;
        return Parse::Done;
    }
    if (s.size() < 2) return Parse::Incomplete;
    if (s[1] == '\\') {
        used = 2;
        EndClipboardAnswer(d);
        return Parse::Done;
    }
    if (s[1] != '[') {
        d.input.clipboardAnswerOpen = false;
        d.input.clipboardBody.clear();
    }
    return std::nullopt;
}

// "ESC [": a control sequence, a mouse report, or the Linux console's F1..F5 ("ESC [ [ A").
Parse ControlSequenceAt(KeyDecoder& d, std::string_view s, std::size_t& used, KeyOutput& out) {
    if (s.size() >= 3 && s[2] == '[') {
        if (s.size() < 4) return Parse::Incomplete;
        used = 4;
        if (s[3] >= 'A' && s[3] <= 'E')
            EmitExtended(d, out, static_cast<Byte>(Scan::F1 + (s[3] - 'A')), 0);
        return Parse::Done;
    }
    const bool report = s.size() >= 3 && s[2] == '<';
    for (std::size_t i = 2; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (report && i > 2 && b != 'M' && b != 'm' && !(b >= '0' && b <= '9') && b != ';') {
            // A broken mouse report: what came is dropped, and the rest of it too when the
            // break was no new sequence.
            used = b == 0x1B ? i : i + 1;
            d.input.skipReportTail = b != 0x1B;
            return Parse::Done;
        }
        if (b >= 0x40 && b <= 0x7E) {
            used = i + 1;
            ControlSequence(d, s.substr(2, i - 2), static_cast<char>(b), out);
            return Parse::Done;
        }
        if (b < 0x20 || b > 0x3F || i >= MaxSequence) {  // broken: drop what came
            used = i;
            return Parse::Done;
        }
    }
    return Parse::Incomplete;
}

// "ESC O": a key of the application keypad or cursor mode.
Parse SingleShiftAt(KeyDecoder& d, std::string_view s, std::size_t& used, KeyOutput& out) {
    for (std::size_t i = 2; i < s.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if ((b >= '0' && b <= '9') || b == ';') continue;
        used = i + 1;
        SingleShift(d, s.substr(2, i - 2), static_cast<char>(b), out);
        return Parse::Done;
    }
    return Parse::Incomplete;
}

// "ESC P", "ESC ]", "ESC _": strings (answers, graphics replies) up to ST or BEL. The
// clipboard's answer is taken as it comes, it may be long; the palette's answers are kept,
// the rest dropped whole.
Parse StringAt(KeyDecoder& d, std::string_view s, std::size_t& used) {
    const char kind = s[1];
    if (kind == ']') {
        std::string_view after = s.substr(2);
        if (after.size() < ClipboardAnswerStart.size() && ClipboardAnswerStart.starts_with(after))
            return Parse::Incomplete;
        if (after.starts_with(ClipboardAnswerStart)) {
            used = 2 + ClipboardAnswerStart.size();
            d.input.clipboardAnswerOpen = true;
            d.input.clipboardBody.clear();
            return Parse::Done;
        }
    }
    for (std::size_t i = 2; i < s.size(); ++i) {
        bool bel = s[i] == '\a', st = s[i] == '\\' && s[i - 1] == '\x1b';
        if (bel || st || i >= MaxString) {
            used = i + 1;
            if (kind == ']' && (bel || st))
                TakePaletteAnswer(s.substr(2, i - 2 - (st ? 1 : 0)), d.answers.paletteAnswers);
            return Parse::Done;
        }
    }
    return Parse::Incomplete;
}

// A sequence that begins with ESC.
Parse EscapeAt(KeyDecoder& d, std::string_view s, std::size_t& used, KeyOutput& out) {
    if (s.size() < 2) return Parse::Incomplete;
    switch (s[1]) {
        case '[':
            return ControlSequenceAt(d, s, used, out);
        case 'O':
            return SingleShiftAt(d, s, used, out);
        case 'P':
        case ']':
        case '_':
            return StringAt(d, s, used);
        case 0x1B:  // ESC ESC: the first is the Esc key
            EmitPlain(d, out, KeyEsc);
            return Parse::Done;
        default:
            break;
    }
    // ESC and a key: Alt with that key.
    std::size_t rest = 0;
    KeyOutput ignored;
    d.muted = true;
    Parse p = DecodeOne(d, s.substr(1), rest, ignored);
    d.muted = false;
    if (p == Parse::Incomplete) return p;
    used = 1 + rest;
    KeyEvent e;
    e.mods = ModAlt;
    Emit(d, out, e);
    return Parse::Done;
}

// A typed character: UTF-8 waits for the whole character; a byte that starts none is taken
// as CP437.
Parse CharacterAt(KeyDecoder& d, std::string_view s, std::size_t& used, KeyOutput& out) {
    const unsigned char c = static_cast<unsigned char>(s[0]);
    std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len > 1 && s.size() < len) {
        bool continues = true;
        for (std::size_t k = 1; k < s.size(); ++k)
            if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) continues = false;
        if (continues) return Parse::Incomplete;
    }
    cp437::Decoded dec = cp437::DecodeUtf8(s.data(), 0, s.size());
    if (dec.used == 0) {
        EmitPlain(d, out, c);
        return Parse::Done;
    }
    used = dec.used;
    EmitCharacter(d, out, dec.cp, 0);
    return Parse::Done;
}

// Decodes the sequence at the start of s; sets used to the bytes it took.
Parse DecodeOne(KeyDecoder& d, std::string_view s, std::size_t& used, KeyOutput& out) {
    unsigned char c = static_cast<unsigned char>(s[0]);
    used = 1;
    if (d.input.skipReportTail) {
        if ((c >= '0' && c <= '9') || c == ';') return Parse::Done;
        d.input.skipReportTail = false;
        if (c == 'M' || c == 'm') return Parse::Done;
    }
    if (d.input.clipboardAnswerOpen)
        if (std::optional<Parse> p = ClipboardAnswerPart(d, s, used)) return *p;
    if (c == 0x1B) return EscapeAt(d, s, used, out);
    if (c == 0x7F || c == 0x08) {
        EmitPlain(d, out, KeyBackspace);
        return Parse::Done;
    }
    if (c == 0x0A) {
        EmitPlain(d, out, KeyEnter);
        return Parse::Done;
    }
    if (c == 0) return Parse::Done;  // Ctrl+Space: nothing the console knows
    if (c < 0x80) {
        EmitPlain(d, out, c);
        return Parse::Done;
    }
    return CharacterAt(d, s, used, out);
}

constexpr std::string_view PasteEnd = "\x1b[201~";

void EndPaste(KeyDecoder& d, KeyOutput& out) {
    d.input.pasting = false;
    InputEvent e;
    e.kind = InputEvent::Paste;
    e.Text.swap(d.input.pasteText);
    EmitEvent(d, out, std::move(e));
}

// The text of a paste up to its end mark; false when the mark has not come yet (used then
// leaves what could be its start).
bool TakePaste(KeyDecoder& d, std::string_view rest, std::size_t& used, KeyOutput& out) {
    std::size_t end = rest.find(PasteEnd);
    std::size_t take = end != std::string_view::npos       ? end
                       : rest.size() > PasteEnd.size() - 1 ? rest.size() - (PasteEnd.size() - 1)
                                                           : 0;
    std::size_t room = MaxPaste - std::min(MaxPaste, d.input.pasteText.size());
    d.input.pasteText.append(rest.substr(0, std::min(take, room)));
    if (end == std::string_view::npos) {
        used = take;
        return false;
    }
    used = end + PasteEnd.size();
    EndPaste(d, out);
    return true;
}

}  // namespace

void DecodeInput(KeyDecoder& d, std::string_view bytes, std::uint64_t nowMs, KeyOutput& out) {
    d.nowMs = nowMs;
    ReleaseAltLookWait(d, nowMs);
    if (d.held.altLookPending) {  // the program has not looked at Alt yet: the keys wait
        d.input.pending.append(bytes);
        d.input.inputWaiting = !d.input.pending.empty();
        return;
    }
    if (!d.input.deferred.empty()) {
        // Keys held back at a change are handed out alone, under the state they came in.
        out.keys += d.input.deferred;
        d.input.deferred.clear();
        d.held.altOneLook = false;
        d.input.pending.append(bytes);
        d.input.inputWaiting = !d.input.pending.empty();
        return;
    }
    bool wasPending = !d.input.pending.empty() && !d.input.inputWaiting;
    const bool wasCollecting = d.input.pasting || d.input.clipboardAnswerOpen;
    d.input.pending.append(bytes);
    d.input.inputWaiting = false;
    std::size_t pos = 0;
    int changesAtStart = d.input.changes;
    const std::size_t keysAtStart = out.keys.size();
    while (pos < d.input.pending.size()) {
        if (d.input.changes != changesAtStart) {  // the rest after a change of a held state
            d.input.inputWaiting = true;
            break;
        }
        std::size_t used = 0;
        d.input.changesAtSequence = d.input.changes;
        std::string_view rest(d.input.pending.data() + pos, d.input.pending.size() - pos);
        if (d.input.pasting) {
            if (!TakePaste(d, rest, used, out)) {
                pos += used;
                break;  // the end mark has not come yet
            }
            pos += used;
            continue;
        }
        // Keys before a change of a held state are read under the state they came in.
        d.input.changesWait = d.keysUnread || out.keys.size() != keysAtStart;
        Parse parse = DecodeOne(d, rest, used, out);
        d.input.changesWait = false;
        if (d.input.changeHeldBack) {
            d.input.changeHeldBack = false;
            d.input.inputWaiting = true;
            break;
        }
        if (parse == Parse::Incomplete) break;
        pos += used;
    }
    d.input.pending.erase(0, pos);
    if (!d.input.pending.empty() && !d.input.inputWaiting && (!wasPending || pos > 0))
        d.input.pendingSinceMs = nowMs;
    // A paste and the clipboard's answer wait for their ends, from their last bytes.
    if ((d.input.pasting || d.input.clipboardAnswerOpen) && (!bytes.empty() || !wasCollecting))
        d.input.pendingSinceMs = nowMs;
}

bool DecoderHasWaitingInput(const KeyDecoder& d) {
    if (d.held.altLookPending) return false;
    return (d.input.inputWaiting && !d.keysUnread) || !d.input.deferred.empty();
}

void ReleaseAltLookWait(KeyDecoder& d, std::uint64_t nowMs) {
    if (d.held.altLookPending && nowMs - d.held.altSinceMs >= AltLookWaitMs)
        d.held.altLookPending = false;
}

void DecodeTimeout(KeyDecoder& d, std::uint64_t nowMs, KeyOutput& out) {
    if (d.input.clipboardAnswerOpen) {  // an answer that never ends is dropped
        if (nowMs - d.input.pendingSinceMs < PasteTimeoutMs) return;
        d.input.clipboardAnswerOpen = false;
        d.input.clipboardBody = {};
        d.input.pending.clear();
        return;
    }
    if (d.input.pasting) {  // no end mark came: the paste is what came
        if (nowMs - d.input.pendingSinceMs < PasteTimeoutMs) return;
        d.input.pasteText.append(
            d.input.pending.substr(0, MaxPaste - std::min(MaxPaste, d.input.pasteText.size())));
        d.input.pending.clear();
        EndPaste(d, out);
        return;
    }
    if (d.input.pending.empty() || d.input.inputWaiting ||
        nowMs - d.input.pendingSinceMs < EscapeTimeoutMs)
        return;
    std::string stale;
    stale.swap(d.input.pending);
    d.input.changesAtSequence = d.input.changes;
    if (stale.rfind("\x1b[<", 0) == 0) {
        d.input.skipReportTail = true;  // a mouse report cut short: its rest must not be typed
    } else if (stale == "\x1b") {
        EmitPlain(d, out, KeyEsc);
    } else if (stale.size() == 2 && stale[0] == '\x1b') {
        KeyEvent e;  // "ESC [", "ESC O", "ESC P": Alt with that key after all
        e.mods = ModAlt;
        Emit(d, out, e);
    }
    // Anything else is the broken start of a sequence: dropped.
}

int MsUntilDecodeTimeout(const KeyDecoder& d, std::uint64_t nowMs) {
    if (DecoderHasWaitingInput(d)) return 0;
    if (d.input.pasting || d.input.clipboardAnswerOpen) {
        std::uint64_t due = d.input.pendingSinceMs + PasteTimeoutMs;
        return due <= nowMs ? 0 : static_cast<int>(due - nowMs);
    }
    if (d.held.altLookPending && d.input.inputWaiting) {
        std::uint64_t due = d.held.altSinceMs + AltLookWaitMs;
        return due <= nowMs ? 0 : static_cast<int>(due - nowMs);
    }
    if (d.input.pending.empty() || d.input.inputWaiting)
        return -1;  // input waits for the program's read
    std::uint64_t due = d.input.pendingSinceMs + EscapeTimeoutMs;
    return due <= nowMs ? 0 : static_cast<int>(due - nowMs);
}

bool DecoderAltHeld(KeyDecoder& d) {
    // Alt seen without its release (F12, Alt with a key) stays held until the next key, so
    // that a brush it ends and the main loop after it both see it and the menu opens.
    bool held = d.held.leftAlt || d.held.rightAlt || d.held.altOneLook || d.held.altPressLook;
    d.held.altPressLook = false;
    if (d.held.altOneLook) d.held.altLookPending = false;  // looked at: the keys after it may come
    return held;
}

bool DecoderLeftShiftHeld(const KeyDecoder& d) {
    return d.held.leftShift || d.held.shiftByArrow;
}

bool DecoderRightShiftHeld(const KeyDecoder& d) {
    return d.held.rightShift || d.held.ctrlByArrow;
}
