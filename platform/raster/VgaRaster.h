// The adapter's picture as pixels: the 80x25 text screen in 9x16 cells (720x400) and the
// 640x480 graphics frame, as 0xAARRGGBB words ready for a streaming texture.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Console.h"
#include "platform/Vga.h"
#include "platform/raster/ConsoleFont.h"

inline constexpr int CellWidth = 9;
inline constexpr int TextWidth = ScreenCols * CellWidth;     // 720
inline constexpr int TextHeight = ScreenRows * GlyphHeight;  // 400

// Blinking at the adapter's rates: characters 16 frames on and 16 off, the cursor 8 and 8,
// at 70 frames a second.
inline constexpr int FramesPerSecond = 70;
bool TextBlinkVisible(std::uint64_t ms);
bool CursorBlinkVisible(std::uint64_t ms);
// Milliseconds from ms until one of the two phases changes next.
std::uint64_t MsUntilBlinkChange(std::uint64_t ms);

struct TextCursor {
    int Col, Row;    // 1-based
    int Start, End;  // scan lines 0..7 of the 8-line cell; start > end: hidden
    bool Visible;    // the blink phase
};

// Pixel lines first..last (of 16) that the cursor covers; false when it is hidden.
bool CursorPixelLines(int start, int end, int& first, int& last);

// Draws one cell (1-based) of the text screen into pixels[TextHeight][TextWidth].
void DrawTextCell(const ScreenImage& screen, const ConsoleFont& font, bool blinkVisible,
                  const TextCursor& cursor, int col, int row, std::uint32_t* pixels);
// Draws the whole text screen.
void DrawTextFrame(const ScreenImage& screen, const ConsoleFont& font, bool blinkVisible,
                   const TextCursor& cursor, std::uint32_t* pixels);

// Draws the graphics frame into pixels[GraphicsHeight][GraphicsWidth]: each pixel value
// picks a palette register, that one a colour register of 6-bit components.
void DrawGraphicsFrame(const GraphicsState& graphics, std::uint32_t* pixels);

// Where a frame of frameWidth pixels goes in an output of outW x outH: shown at 4:3 like
// on the monitor, centred, text and pictures in the same area; a whole multiple of 720x540
// where that nearly fills the output, else as large as fits. Integer: the frame's pixels
// are whole output pixels across (drawn sharp, else smoothed).
struct FrameRect {
    int X, Y, W, H;
    bool Integer;
};
FrameRect PlaceFrame(int outW, int outH, int frameWidth);

// The text frame scaled to w x h pixels (at least 720x400): each output pixel the source
// pixels it covers, weighted by how much of each it covers. Lines so all come out equally
// heavy, where the nearest pixel would draw some twice as thick as others, and a whole
// multiple across or down copies pixels. Writes the part of the output that shows source
// rows FirstRow..LastRow and columns FirstCol..LastCol into out (stride pixels a row) and
// returns that part in output pixels (LastRow < FirstRow: none).
struct TextArea {
    int FirstRow = 0, LastRow = TextHeight - 1;
    int FirstCol = 0, LastCol = TextWidth - 1;
};
TextArea ScaleTextEvenly(const std::uint32_t* text, TextArea area, int w, int h, std::uint32_t* out,
                         int stride);
