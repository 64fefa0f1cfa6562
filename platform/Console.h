// The PC text console as both programs see it: the 80x25 cell array, the output area with
// its text cursor, text output in DrawAttr, the keyboard with the 0 + scan code protocol
// and the held Shift and Alt states, the speaker, delays and the Ctrl-Break check, and the
// 640x480 16-colour graphics mode. One implementation over the cell array; a backend only
// shows it and delivers input.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "platform/Types.h"

// The attribute of text output, clearing and line insertion.
extern Byte DrawAttr;

// The text screen itself (video memory); cell (c, r) at CellOffset(c, r).
ScreenImage& TextScreen();

// Video modes.
inline constexpr int TextMode80x25 = 3;
inline constexpr int GraphicsMode640x480 = 0x12;
void SetTextMode();      // 80x25 colour; whole-screen output area; DrawAttr from the cursor cell
int CurrentVideoMode();  // 3 normally; another value when the display cannot show 80x25

// Cursor: scan lines start..end of an 8-line cell; start > end hides it.
void SetCursorLines(int start, int end);
int CursorStartLine();
int CursorEndLine();

// Output area (inclusive, absolute 1-based screen coordinates); the cursor is relative to it.
void SetOutputArea(int left, int top, int right, int bottom);
void GotoXY(int col, int row);
int WhereX();
int WhereY();
void ClearOutputArea();
void InsertLine();
void DeleteLine();
// Text output as a teletype: bell (7), backspace (8), line feed (10) and carriage return
// (13) act, every other byte is drawn.
void WriteText(std::string_view cp437);
void WriteChar(Byte ch);
// Every byte drawn as its glyph, as the cells of a page show it: for names and texts that
// come from files and users, which must never move the cursor or ring.
void WriteGlyphs(std::string_view cp437);
void WriteGlyph(Byte ch);
void WriteNumber(long value);
void SetForeground(int colour);  // 16 and above: blink plus colour mod 16
void SetBackground(int colour);

// Keyboard. ReadKey waits; an extended key gives 0, then its scan code on the next read.
bool KeyPressed();
Byte ReadKey();
bool AltHeld();
bool AltVisible();  // false: a held Alt shows only with a key, F12 stands for it
bool LeftShiftHeld();
bool RightShiftHeld();

// Scan codes after a 0, and the plain key values.
namespace Scan {
inline constexpr Byte F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                      F9 = 67, F10 = 68, F11 = 133, F12 = 134, Home = 71, Up = 72, PgUp = 73,
                      Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83,
                      ShiftTab = 15;
}
inline constexpr Byte KeyEnter = 13, KeyEsc = 27, KeyBackspace = 8, KeyTab = 9;
// Ctrl with a letter gives the letter's control code (Ctrl+A 1 .. Ctrl+Z 26).
inline constexpr Byte KeyCtrlC = 3, KeyCtrlQ = 17, KeyCtrlR = 18, KeyCtrlV = 22, KeyCtrlX = 24,
                      KeyCtrlY = 25, KeyCtrlZ = 26;

// Speaker: tone on loads 1193181 / hz as the divisor and switches the speaker on only when
// it is off. Safe from the timer tick.
void ToneOn(unsigned hz);
void ToneOff();
// Opens the speaker's audio device now, where it is still closed: before tones are due from
// the timer tick, which must not wait for the audio libraries. Nothing opens it at start.
void PrepareSpeaker();

void Delay(unsigned ms);

// The clock of the backend in milliseconds, and the one wait of every loop that polls: it
// sleeps until a key or a change of a held Shift or Alt key comes, an end is requested, or
// the clock reaches untilMs (NoDeadline: no limit). The screen is shown first; the next
// look at the keyboard after it answers at once.
inline constexpr std::uint64_t NoDeadline = ~std::uint64_t{0};
std::uint64_t ClockMs();
void WaitForInput(std::uint64_t untilMs = NoDeadline);
void SetCtrlBreakCheck(bool on);
bool CtrlBreakCheck();

// Graphics mode 0x12 (the frame and its registers: platform/Display.h).
void SetGraphicsMode();  // mode 0x12: frame cleared, the adapter's default colours
GraphicsState& Graphics();
void SetPaletteRegisters(const std::array<Byte, 17>& table);
void SetColourRegisters(int first, int count, const Byte* rgbTriples);
inline void PutPixel(int x, int y, Byte colour) {
    Graphics().Pixels[static_cast<std::size_t>(y) * GraphicsWidth + x] = colour & 0x0F;
}
// Everything back to the state at power-on (tests start each scenario with it).
void ResetConsole();

// A rectangle of the text screen shown inverted (a selection), without changing its cells:
// the page under it stays as it is. Inclusive absolute coordinates; cleared by
// ClearHighlight and by ResetConsole.
void SetHighlight(int left, int top, int right, int bottom);
void ClearHighlight();

// The title of the display (UTF-8), such as the window's; passed on only when it changed.
void SetDisplayTitle(const std::string& utf8Title);
// A show has put this page on the screen (the browser reads its text out and names it in
// the page's address).
void AnnounceShowPage(int page);

// Shows what the program has drawn now (a backend otherwise shows it at the next key poll).
void PresentScreen();

// A request from outside to end the program (the window closed). While it is pending,
// every key read gives Esc, so that each dialog, brush, menu or show is left the way Esc
// leaves it (nothing is changed by Esc); the main loop then clears the request and asks
// its closing questions. A loop that Esc cannot leave looks at EndRequested itself.
// Clearing the request also drops the keys typed before it, so that none of them can
// answer a closing question.
bool EndRequested();
void ClearEndRequest();
void RequestEnd();

// A kiosk: the program is there for visitors, who must neither end it nor reach anything
// behind the show. Requests to end from the display (the window's close button) are
// dropped, the window stays in full screen, and a terminal too small at the start waits
// without a key that gives up. The program then ends from outside only (SIGTERM, SIGHUP).
void SetVisitorsOnly(bool on);
bool VisitorsOnly();

// Called in an orderly place (never inside a signal handler) when the program must end at
// once with nobody to ask (the terminal hung up, SIGTERM): keeps the user's unsaved work.
// It gives an empty text when the work is kept (or there is none), else the reason (UTF-8).
void SetEmergencyHandler(std::string (*handler)());
std::string RunEmergencyHandler();
// Ends the program at once: the work is kept first; when it cannot be, the reason goes to
// stderr after the display is put back, and the exit code is 1. afterKeeping runs between
// the two (a program the page started is ended there, once the work is safe).
[[noreturn]] void EndKeepingWork(const std::function<void()>& afterKeeping = {});
