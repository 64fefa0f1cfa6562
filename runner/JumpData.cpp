#include "runner/JumpData.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/InputEvents.h"
#include "platform/Vga.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

enum class ScanState { Between, AfterKey, AfterDigit, BeforeNumber, InNumber, Error };

bool IsDigit(Byte c) {
    return c >= '0' && c <= '9';
}
bool IsKeyChar(Byte c) {
    return (c >= 'A' && c <= 'Z') || c == '!' || c == '_' || c == '*' || c == '<' || c == '>';
}
Byte Upper(Byte c) {
    return (c >= 'a' && c <= 'z') ? static_cast<Byte>(c - 32) : c;
}
Byte At(const CountedString& s, std::size_t i1) {
    return static_cast<Byte>(s[i1 - 1]);
}

ScanState NextState(ScanState state, Byte c) {
    switch (state) {
        case ScanState::Between:
            if (IsKeyChar(c)) return ScanState::AfterKey;
            if (IsDigit(c)) return ScanState::AfterDigit;
            if (c == ' ') return ScanState::Between;
            return ScanState::Error;
        case ScanState::AfterKey:
            if (c == '>') return ScanState::BeforeNumber;
            if (c == ' ') return ScanState::AfterKey;
            return ScanState::Error;
        case ScanState::AfterDigit:
            if (c == '>' || c == '=') return ScanState::BeforeNumber;
            if (c == ' ') return ScanState::AfterKey;
            return ScanState::Error;
        case ScanState::BeforeNumber:
            if (IsDigit(c)) return ScanState::InNumber;
            if (c == ' ') return ScanState::BeforeNumber;
            return ScanState::Error;
        case ScanState::InNumber:
            if (IsDigit(c)) return ScanState::InNumber;
            if (c == ' ') return ScanState::Between;
            return ScanState::Error;
        case ScanState::Error:
            break;
    }
    return ScanState::Error;
}

// The digits directly after position i1 (1-based) form the number; i1 moves to the last.
JumpTarget ReadNumberAfter(const CountedString& s, std::size_t& i1) {
    JumpTarget n = 0;
    constexpr JumpTarget Largest = std::numeric_limits<JumpTarget>::max();
    while (i1 < s.size() && IsDigit(At(s, i1 + 1))) {
        ++i1;
        JumpTarget digit = At(s, i1) - '0';
        n = n > (Largest - digit) / 10 ? Largest : n * 10 + digit;
    }
    return n;
}

constexpr int DelaySteps[10] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

// The longest text whose error window still fits a line of 80 columns: the marker line
// holds errorPos (up to length + 1) blanks and the 15 characters of the marker.
constexpr std::size_t LongestShownText = 60;
// The longest text the input box can hold on the screen: prompt and field in 80 columns.
constexpr std::size_t LongestEditedText = 66;

void ShowCheckError(const CountedString& text, Byte errorPos) {
    // A text longer than a line can show (only from a file written elsewhere) is shown as
    // the part that ends with the refused place, so that the marker stays under it.
    std::size_t first = 1;
    if (text.size() > LongestShownText && errorPos > LongestShownText)
        first = std::min<std::size_t>(errorPos - LongestShownText + 1, text.size());
    CountedString shown = text.substr(first - 1, LongestShownText);
    int markerPos = static_cast<int>(errorPos - first + 1);

    TextWindowLines lines;
    lines[0] = " Eingabefehler! ";
    const std::string nul(1, '\0');
    lines[2] = nul + " " + shown + " " + nul;
    lines[3] = Spaces(markerPos) + "└─ Fehlerstelle"_cp.str();
    lines[4] = Spaces(37) + "Weiter mit  [<─┘]"_cp.str();
    ShowTextWindow(lines, 4);
}

}  // namespace

bool CheckJumpData(CountedString& text, Byte& errorPos) {
    for (char& ch : text) ch = static_cast<char>(Upper(static_cast<Byte>(ch)));
    ScanState state = ScanState::Between;
    std::size_t i = 0;
    while (i < text.size() && state != ScanState::Error) {
        ++i;
        state = NextState(state, At(text, i));
    }
    errorPos = static_cast<Byte>(state == ScanState::Error ? i : text.size() + 1);
    return state == ScanState::Between || state == ScanState::InNumber;
}

bool IsJumpKeyChar(char c) {
    const Byte b = Upper(static_cast<Byte>(c));
    return IsDigit(b) || (b >= 'A' && b <= 'Z') || c == '!' || c == '_' || c == '>' || c == '<';
}

Byte JumpKeyChar(Byte key) {
    key = Upper(key);
    if (IsDigit(key) || (key >= 'A' && key <= 'Z')) return key;
    if (key == KeyEnter) return '!';
    if (key == ' ') return '_';
    if (key == 0) {
        Byte scan = ReadKey();
        if (scan == Scan::Right) return '>';
        if (scan == Scan::Left) return '<';
        // A click or a tap counts as Enter (kiosks with touch screens).
        if (scan == Scan::Input && LastInputEvent().kind == InputEvent::Press) return '!';
    }
    return NoKeyChar;
}

KeyTarget FindKeyTarget(const CountedString& jumpData, Byte keyChar) {
    KeyTarget result;
    for (std::size_t i = 2; i <= jumpData.size(); ++i) {
        Byte before = At(jumpData, i - 1);
        if (At(jumpData, i) == '>' && (before == keyChar || before == '*')) {
            result.Found = true;
            result.Target = ReadNumberAfter(jumpData, i);
        }
    }
    return result;
}

TimerEntry FindTimerEntry(const CountedString& jumpData) {
    TimerEntry result;
    std::size_t eq = jumpData.find('=');
    if (eq == CountedString::npos || eq + 1 == jumpData.size() || eq == 0) return result;
    Byte digit = static_cast<Byte>(jumpData[eq - 1]);
    if (!IsDigit(digit)) return result;
    result.Present = true;
    result.Steps = DelaySteps[digit - '0'];
    std::size_t i1 = eq + 1;
    result.Target = ReadNumberAfter(jumpData, i1);
    return result;
}

CountedString Spaces(int n) {
    return CountedString(static_cast<std::size_t>(std::max(n, 0)), ' ');
}

void ShowTextWindow(TextWindowLines lines, int lastLine) {
    std::size_t maxLen = 0;
    for (int i = 0; i <= lastLine; ++i) maxLen = std::max(maxLen, lines[i].size());
    SetCursorShape(CursorShape::Hidden);
    int width = static_cast<int>(maxLen) + 4;
    int height = lastLine + 2;
    Window w = OpenWindow(40 - width / 2, 13 - height / 2, width, height, lines[0], 2, 0x70);
    SelectWindow(w);
    const Byte saved = DrawAttr;
    for (int i = 1; i <= lastLine; ++i) {
        GotoXY(2, i);
        for (char ch : lines[i]) {
            if (ch == '\0')
                DrawAttr = SwappedColours(DrawAttr);  // the window's 0x70 and 0x07
            else
                WriteGlyph(static_cast<Byte>(ch));  // control bytes of the text as glyphs
        }
    }
    DrawAttr = saved;
    for (;;) {
        Byte k = ReadKey();
        if (k == KeyEnter || k == KeyEsc) break;
    }
    CloseWindow(w);
    SetCursorShape(CursorShape::Editing);
}

void EditJumpData() {
    CountedString text = Page(State.CurrentPage).JumpData();
    // A stored text longer than the input box can show on the screen comes only from a
    // file written elsewhere; the box edits the part that fits.
    if (text.size() > LongestEditedText) text.resize(LongestEditedText);
    for (;;) {
        CountedString title = " Sprungdaten von Seite " + std::to_string(State.CurrentPage) + "(" +
                              std::to_string(State.PageCount) + ") ";
        if (!InputBox(title, "Daten: ", 50, text)) return;
        Byte errorPos = 0;
        if (CheckJumpData(text, errorPos)) {
            State.ProjectSaved = 0;
            Page(State.CurrentPage).SetJumpData(text);
            return;
        }
        ShowCheckError(text, errorPos);
    }
}
