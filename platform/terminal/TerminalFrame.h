// The text page as terminal output: the bytes that bring the terminal from what it shows to
// the new screen, writing only changed cells, as Unicode glyphs in exact VGA colours (24-bit,
// or the terminal's 16 when they have been set to the VGA ones; else the nearest of 256 or
// 16), with blink, the cursor's place, shape and visibility. Pure over byte buffers; the
// backend writes the result in one piece.
#pragma once

#include <array>
#include <string>

#include "platform/Types.h"
#include "platform/Vga.h"
#include "platform/pictures/TerminalPicture.h"  // ColourDepth

// The colour of the 256-colour cube or grey ramp (16..255) nearest to an RGB value.
int NearestXterm256(unsigned rgb);

// What the terminal shows, as far as we know it.
struct FrameWriter {
    ColourDepth depth = ColourDepth::Truecolor;
    int originCol = 1, originRow = 1;  // terminal position (1-based) of page cell (1,1)
    int termCols = 80, termRows = 25;
    bool linuxCursor = false;  // the Linux console sets the cursor shape its own way
    bool vgaPalette = false;   // the terminal's 16 colours are the VGA ones: the short forms

    bool valid = false;  // false: the terminal content is unknown, everything is written
    ScreenImage shown{};
    int pen = -1;                // attribute of the last SGR written; -1 unknown
    int atCol = -1, atRow = -1;  // terminal cursor (page coordinates); -1 unknown
    int cursorVisible = -1;      // -1 unknown
    int cursorShape = -1;        // DECSCUSR value in force; -1 unknown
};

// Marks everything as unknown: the next frame clears the terminal and writes every cell.
void InvalidateFrame(FrameWriter& w);

// The cursor as the console describes it: absolute page position, scan lines start..end
// (start > end hides it).
struct CursorState {
    int col = 1, row = 1;
    int start = 6, end = 7;
};

// The bytes that show screen and cursor; empty when the terminal already shows them.
std::string RenderFrame(FrameWriter& w, const ScreenImage& screen, const CursorState& cursor);

// The SGR sequence for an attribute (colours and blink), from the pen in force (-1: none
// known) to attr.
std::string AttributeSequence(ColourDepth depth, int pen, int attr);

// The one-line notice of a terminal too small for the page, cut to its width.
std::string SmallTerminalNotice(int cols, int rows);
// The line under it while the start waits for the terminal to grow; a kiosk's visitor
// cannot end the program.
inline constexpr const char* SmallTerminalWaitHint =
    "Bitte das Terminal vergrößern; Esc beendet das Programm.";
inline constexpr const char* SmallTerminalKioskHint = "Bitte das Terminal vergrößern.";
// UTF-8 text cut to cols characters.
std::string CutToWidth(const std::string& utf8, int cols);
