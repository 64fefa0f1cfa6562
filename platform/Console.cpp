/*
 * Turns text calls into edits of one in-memory cell array and turns backend input into key reads.
 * WriteText passes through WriteChar to WriteGlyph, which stores character and attribute at the
 * cursor and leaves row changes to NextRow. Nothing reaches the display until PresentScreen hands
 * a Snapshot to the backend, which KeyPressed, ReadKey, Delay and WaitForInput do before they poll
 * or sleep. The shared state is the object behind Con(), DrawAttr and a few flags, and a pending
 * end request makes ReadKey answer Esc until ClearEndRequest.
 */
#include "platform/Console.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/KeyQueue.h"
#include "platform/StderrLine.h"
#include "platform/Vga.h"
#include "platform/dos/Halt.h"

// Bits 0 to 3 are the foreground, 4 to 6 the background, bit 7 blink: 0x1E is yellow on blue.
Byte DrawAttr = 7;

namespace {

// The area's edges are absolute and 1-based, while x and y count from its corner: with left = 10
// and x = 3 the cursor stands in screen column 12.
struct ConsoleState {
    ScreenImage screen{};
    // The 640x480 frame, made when graphics are first asked for: a show without pictures
    // never touches its 300 kB.
    std::unique_ptr<GraphicsState> graphics;
    // The reference dies when ResetConsole assigns a fresh state.
    GraphicsState& Frame() {
        if (!graphics) graphics = std::make_unique<GraphicsState>();
        return *graphics;
    }
    std::uint64_t graphicsVersion = 1;
    int mode = TextMode80x25;
    int left = 1, top = 1, right = ScreenCols, bottom = ScreenRows;
    // x may reach AreaWidth() + 1, the pending wrap that WriteGlyph leaves.
    int x = 1, y = 1;  // relative to the output area
    int cursorStart = 6, cursorEnd = 7;
    bool ctrlBreak = true;
    std::uint64_t lastEmptyPoll = 0;
    bool polledEmpty = false;
    // The selection shown inverted: what is presented is a copy with those cells inverted.
    bool highlight = false;
    int hlLeft = 0, hlTop = 0, hlRight = 0, hlBottom = 0;
    ScreenImage shown{};
    ConsoleState() {
        for (std::size_t i = 0; i < screen.size(); i += 2) {
            screen[i] = ' ';
            screen[i + 1] = 7;
        }
    }
};

// Built on first use, so calls during static initialization elsewhere find it ready.
ConsoleState& Con() {
    static ConsoleState state;
    return state;
}

std::atomic<bool> endRequested{false};
std::atomic<bool> visitorsOnly{false};  // a kiosk: see SetVisitorsOnly
bool midExtendedKey = false;            // the last key read was the 0 of an extended key
// ResetConsole leaves this handler installed.
std::string (*emergencyHandler)() = nullptr;

int AreaWidth() {
    return Con().right - Con().left + 1;
}
int AreaHeight() {
    return Con().bottom - Con().top + 1;
}

// No range check: both coordinates must lie on the screen. The attribute follows at [1].
Byte* CellAt(int col, int row) {
    return &Con().screen[CellOffset(col, row)];
}

void BlankRow(int row, int left, int right, Byte attr) {
    for (int c = left; c <= right; ++c) {
        Byte* cell = CellAt(c, row);
        cell[0] = ' ';
        cell[1] = attr;
    }
}

void CopyRow(int from, int to, int left, int right) {
    std::memmove(CellAt(left, to), CellAt(left, from),
                 static_cast<std::size_t>(right - left + 1) * 2);
}

// Scrolls the rows top..bottom of the output area up by one.
void ScrollAreaUp(int fromRow) {
    ConsoleState& c = Con();
    // Walking downwards reads each row before it is overwritten. DeleteLine starts at the cursor's
    // row, so the rows above stay; from the bottom row only the blanking is left.
    for (int r = fromRow; r < c.bottom; ++r) CopyRow(r + 1, r, c.left, c.right);
    BlankRow(c.bottom, c.left, c.right, DrawAttr);
}

// The column is kept, so a line feed without a carriage return goes straight down.
void NextRow() {
    ConsoleState& c = Con();
    if (c.y < AreaHeight()) {
        ++c.y;
    } else {
        ScrollAreaUp(c.top);
    }
}

// The result only points into the console's state, so it must be used before that state changes.
// Graphics is null until a frame was asked for.
DisplayState Snapshot() {
    ConsoleState& c = Con();
    DisplayState d{};
    d.Screen = &c.screen;
    if (c.highlight) {
        c.shown = c.screen;
        for (int row = c.hlTop; row <= c.hlBottom; ++row)
            for (int col = c.hlLeft; col <= c.hlRight; ++col) {
                Byte& a = c.shown[CellOffset(col, row) + 1];
                a = SwappedColours(a);
            }
        d.Screen = &c.shown;
    }
    d.Graphics = c.graphics.get();
    d.VideoMode = c.mode;
    // A pending wrap on the full screen gives column 81; the clamp shows the cursor at 80.
    d.CursorCol = std::clamp(c.left + c.x - 1, 1, ScreenCols);
    d.CursorRow = std::clamp(c.top + c.y - 1, 1, ScreenRows);
    d.CursorStart = c.cursorStart;
    d.CursorEnd = c.cursorEnd;
    d.GraphicsVersion = c.graphicsVersion;
    return d;
}

}  // namespace

ScreenImage& TextScreen() {
    return Con().screen;
}

void SetTextMode() {
    ConsoleState& c = Con();
    c.mode = CurrentBackend().TextModeAccepted() ? TextMode80x25 : 1;
    c.left = 1, c.top = 1, c.right = ScreenCols, c.bottom = ScreenRows;
    // The attribute found at the cursor, blink cleared, becomes the drawing attribute.
    DrawAttr = CellAt(std::clamp(c.x, 1, 80), std::clamp(c.y, 1, 25))[1] & 0x7F;
    // Must follow the read of the attribute, since it overwrites that cell.
    for (int r = 1; r <= ScreenRows; ++r) BlankRow(r, 1, ScreenCols, 7);
    c.x = c.y = 1;
    c.cursorStart = 6, c.cursorEnd = 7;
}

// A stored 3 is checked against the backend at each call; a stored 1 stays until the next mode
// change.
int CurrentVideoMode() {
    ConsoleState& c = Con();
    if (c.mode == TextMode80x25 && !CurrentBackend().TextModeAccepted()) return 1;
    return c.mode;
}

void SetCursorLines(int start, int end) {
    Con().cursorStart = start;
    Con().cursorEnd = end;
}
int CursorStartLine() {
    return Con().cursorStart;
}
int CursorEndLine() {
    return Con().cursorEnd;
}

// A bad rectangle changes nothing, neither area nor cursor. A good one homes the cursor and leaves
// the cells alone.
void SetOutputArea(int left, int top, int right, int bottom) {
    ConsoleState& c = Con();
    if (left < 1 || top < 1 || right > ScreenCols || bottom > ScreenRows || left > right ||
        top > bottom)
        return;
    c.left = left, c.top = top, c.right = right, c.bottom = bottom;
    c.x = c.y = 1;
}

void GotoXY(int col, int row) {
    if (col < 1 || row < 1 || col > AreaWidth() || row > AreaHeight()) return;
    Con().x = col;
    Con().y = row;
}
// Hides the pending wrap: after the 80th character x is 81 and this gives 80. Passing that back to
// GotoXY cancels the wrap, so the next character overwrites column 80.
int WhereX() {
    return std::min(Con().x, AreaWidth());
}
int WhereY() {
    return Con().y;
}

void ClearOutputArea() {
    ConsoleState& c = Con();
    for (int r = c.top; r <= c.bottom; ++r) BlankRow(r, c.left, c.right, DrawAttr);
    c.x = c.y = 1;
}

void InsertLine() {
    ConsoleState& c = Con();
    int row = c.top + c.y - 1;
    // Runs from the bottom up, or the cursor's row would be copied over all below it. The bottom
    // row is lost.
    for (int r = c.bottom; r > row; --r) CopyRow(r - 1, r, c.left, c.right);
    BlankRow(row, c.left, c.right, DrawAttr);
}

void DeleteLine() {
    ScrollAreaUp(Con().top + Con().y - 1);
}

void WriteChar(Byte ch) {
    ConsoleState& c = Con();
    switch (ch) {
        case 7:
            CurrentBackend().Bell();
            return;
        case 8:
            // Moves without erasing and stops at the area's first column.
            if (c.x > 1) --c.x;
            return;
        case 10:
            NextRow();
            return;
        case 13:
            c.x = 1;
            return;
        default:
            break;
    }
    WriteGlyph(ch);
}

// In an 80-column area the 80th character leaves x at 81; the 81st first wraps to the next row, is
// drawn in column 1 and leaves x at 2.
void WriteGlyph(Byte ch) {
    ConsoleState& c = Con();
    if (c.x > AreaWidth()) {  // a cursor placed past the edge wraps first
        c.x = 1;
        NextRow();
    }
    Byte* cell = CellAt(c.left + c.x - 1, c.top + c.y - 1);
    cell[0] = ch;
    cell[1] = DrawAttr;
    ++c.x;  // past the last column the wrap waits for the next character, so that the
            // bottom-right cell can be written without scrolling the area
}

void WriteText(std::string_view text) {
    for (char ch : text) WriteChar(static_cast<Byte>(ch));
}

void WriteGlyphs(std::string_view text) {
    for (char ch : text) WriteGlyph(static_cast<Byte>(ch));
}

void WriteNumber(long value) {
    WriteText(std::to_string(value));
}

void SetForeground(int colour) {
    // Colour 20 becomes 0x84, blinking red. The mask below drops the old blink bit, so a colour
    // under 16 ends blinking.
    if (colour >= 16) colour = 0x80 | (colour % 16);
    DrawAttr = static_cast<Byte>((DrawAttr & 0x70) | colour);
}

void SetBackground(int colour) {
    // Keeps foreground and blink. Only three bits fit: colour 9 is taken as 1.
    DrawAttr = static_cast<Byte>((DrawAttr & 0x8F) | ((colour & 7) << 4));
}

// The corners may come in either order: columns 70 and 10 are stored as 10..70.
void SetHighlight(int left, int top, int right, int bottom) {
    ConsoleState& c = Con();
    c.hlLeft = std::clamp(std::min(left, right), 1, ScreenCols);
    c.hlRight = std::clamp(std::max(left, right), 1, ScreenCols);
    c.hlTop = std::clamp(std::min(top, bottom), 1, ScreenRows);
    c.hlBottom = std::clamp(std::max(top, bottom), 1, ScreenRows);
    c.highlight = true;
}
void ClearHighlight() {
    Con().highlight = false;
}

void SetDisplayTitle(const std::string& utf8Title) {
    static std::string shown;
    static const Backend* shownOn = nullptr;
    // The backend is compared too, so that a new one gets the title even when the text is the
    // same.
    if (utf8Title == shown && shownOn == &CurrentBackend()) return;
    shown = utf8Title;
    shownOn = &CurrentBackend();
    CurrentBackend().SetTitle(utf8Title);
}

void AnnounceShowPage(int page) {
    CurrentBackend().ShowPageReached(page);
}

void PresentScreen() {
    CurrentBackend().Present(Snapshot());
}

bool KeyPressed() {
    PresentScreen();
    Backend& b = CurrentBackend();
    // An end request counts as a key, so that the caller goes on to ReadKey and gets its Esc.
    if (!KeyQueueEmpty() || endRequested) return true;
    // Loops that wait for input call WaitForInput. One that does nothing but poll is still
    // let to sleep up to 50 ms a pass, so that it costs no CPU; a poll after other work
    // answers at once. Every backend wakes the sleep for a key and for a change of the
    // held Shift and Alt keys.
    ConsoleState& c = Con();
    std::uint64_t now = b.NowMs();
    // An empty poll that ended at 1000 and a new one at 1001 count as idle and may sleep; at 1010
    // other work lay between.
    bool tight = c.polledEmpty && now - c.lastEmptyPoll <= 2;
    b.PollInput(tight ? 50 : 0);
    bool any = !KeyQueueEmpty();
    c.polledEmpty = !any;
    // Read again because the poll may have slept 50 ms; with the earlier time the next pass would
    // look busy.
    c.lastEmptyPoll = b.NowMs();
    return any;
}

Byte ReadKey() {
    Backend& b = CurrentBackend();
    PresentScreen();
    // Between the 0 and its scan code no Esc is given, or the caller would take 27 for a scan
    // code.
    if (endRequested && !midExtendedKey) return KeyEsc;
    auto breakCheck = [] {
        if (TakeCtrlBreak() && Con().ctrlBreak) {
            WriteText("^C");
            PresentScreen();
            Halt(0);
        }
    };
    while (KeyQueueEmpty()) {
        breakCheck();
        b.PollInput(Backend::WaitUntilInput);
        if (endRequested && !midExtendedKey) return KeyEsc;
        PresentScreen();
    }
    // Once more after the loop, for a break that came along with a key or while keys were queued.
    breakCheck();
    Con().polledEmpty = false;
    Byte k = PopKey();
    // The Up key gives 0 (flag set), then 72 (flag cleared). A 0 in second place is a scan code
    // and starts no new pair.
    midExtendedKey = (k == 0 && !midExtendedKey);
    return k;
}

bool AltHeld() {
    CurrentBackend().PollHeldKeys();
    return CurrentBackend().AltHeld();
}
bool AltVisible() {
    return CurrentBackend().AltVisible();
}
bool LeftShiftHeld() {
    CurrentBackend().PollHeldKeys();
    return CurrentBackend().LeftShiftHeld();
}
bool RightShiftHeld() {
    CurrentBackend().PollHeldKeys();
    return CurrentBackend().RightShiftHeld();
}

void ToneOn(unsigned hz) {
    if (hz == 0) return;
    // 440 Hz gives 2711; 18 Hz gives 66287, cut to the 16 bits of the divisor. 0 Hz has returned
    // above, which avoids the division and leaves a sounding tone on.
    unsigned divisor = 1193181u / hz;
    if (divisor > 0xFFFF) divisor = 0xFFFF;
    CurrentBackend().SetTone(divisor);
}

void ToneOff() {
    CurrentBackend().SetTone(0);
}

void PrepareSpeaker() {
    CurrentBackend().PrepareSpeaker();
}

void Delay(unsigned ms) {
    PresentScreen();
    CurrentBackend().SleepMs(ms);
}

std::uint64_t ClockMs() {
    return CurrentBackend().NowMs();
}

void WaitForInput(std::uint64_t untilMs) {
    PresentScreen();
    Backend& b = CurrentBackend();
    Con().polledEmpty = false;  // a look right after this wait is no idle poll
    if (!KeyQueueEmpty() || endRequested) return;
    if (untilMs == NoDeadline) {
        b.PollInput(Backend::WaitUntilInput);
        return;
    }
    std::uint64_t now = b.NowMs();
    if (now >= untilMs) return;
    // Keeps the wait within PollInput's int, about 12 days. The call can thus return before
    // untilMs, as it does for a key, so callers check the clock themselves.
    constexpr std::uint64_t Longest = 1u << 30;
    b.PollInput(static_cast<int>(std::min(untilMs - now, Longest)));
}

void SetCtrlBreakCheck(bool on) {
    Con().ctrlBreak = on;
}
bool CtrlBreakCheck() {
    return Con().ctrlBreak;
}

void SetGraphicsMode() {
    ConsoleState& c = Con();
    c.mode = GraphicsMode640x480;
    GraphicsState& g = c.Frame();
    g.Pixels.fill(0);
    // Each register selects the colour of its own number, so pixel values are colour numbers at
    // first.
    for (int i = 0; i < 16; ++i) g.PaletteRegisters[i] = static_cast<Byte>(i);
    g.PaletteRegisters[16] = 0;
    for (int i = 0; i < 16; ++i) g.ColourRegisters[i] = VgaColourRegisters[i];
    ++c.graphicsVersion;
}

// The version rises when the frame is handed out, not when it is written: ask again for each round
// of drawing instead of keeping the reference.
GraphicsState& Graphics() {
    ++Con().graphicsVersion;  // whoever asks for the frame may change it
    return Con().Frame();
}

void SetPaletteRegisters(const std::array<Byte, 17>& table) {
    Con().Frame().PaletteRegisters = table;
    ++Con().graphicsVersion;
}

// Entries past register 15 are ignored. Components keep six bits: 63 stays, 64 becomes 0.
void SetColourRegisters(int first, int count, const Byte* rgb) {
    for (int i = 0; i < count && first + i < 16; ++i)
        for (int k = 0; k < 3; ++k)
            Con().Frame().ColourRegisters[first + i][k] = rgb[i * 3 + k] & 0x3F;
    ++Con().graphicsVersion;
}

void ResetConsole() {
    Con() = ConsoleState{};
    DrawAttr = 7;
    endRequested = false;
    visitorsOnly = false;
    SetOperatorLinesToSystemLog(false);
    midExtendedKey = false;
    ClearKeyQueue();
}

void SetEmergencyHandler(std::string (*handler)()) {
    emergencyHandler = handler;
}
std::string RunEmergencyHandler() {
    return emergencyHandler ? emergencyHandler() : std::string();
}
void EndKeepingWork(const std::function<void()>& afterKeeping) {
    std::string failure = RunEmergencyHandler();
    if (afterKeeping) afterKeeping();
    if (failure.empty()) Halt(0);
    // Halt shuts the backend down again, so ShutdownBackend has to allow a second call.
    ShutdownBackend();  // the terminal's own screen again, where the reason can be read
    WriteStderrLine(failure);
    Halt(1);
}

bool EndRequested() {
    return endRequested;
}
void ClearEndRequest() {
    endRequested = false;
    // Keys typed before the window was closed must not answer the closing questions.
    ClearKeyQueue();
    // The queue may have held the scan code of a started pair; the next byte begins a new key.
    midExtendedKey = false;
}
void RequestEnd() {
    if (!visitorsOnly) endRequested = true;
}

// A request already pending is not withdrawn; only later ones are dropped.
void SetVisitorsOnly(bool on) {
    visitorsOnly = on;
    SetOperatorLinesToSystemLog(on);
}
bool VisitorsOnly() {
    return visitorsOnly;
}
