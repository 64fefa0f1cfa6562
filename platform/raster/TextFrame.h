// The text screen kept as pixels: each update draws only the cells that look different
// from the last one (content, blink phase, the cursor's cell), and tells which rows changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/VgaRaster.h"

class TextFrame {
  public:
    TextFrame() : pixels_(std::size_t(TextWidth) * TextHeight, VgaPalette[0]) {}
    void SetFont(const ConsoleFont& font) {
        font_ = font;
        valid_ = false;
    }
    // The next update draws every cell.
    void Invalidate() { valid_ = false; }

    // Brings the frame to this screen, cursor and text blink phase; true when any cell was
    // drawn, rows firstRow..lastRow (1-based) then hold every change, and of them the columns
    // of Changed().
    bool Update(const ScreenImage& screen, const TextCursor& cursor, bool textBlink, int& firstRow,
                int& lastRow);
    // The cells drawn by the last update: columns and rows, 1-based, inclusive.
    struct Area {
        int FirstCol, LastCol, FirstRow, LastRow;
    };
    Area Changed() const { return changed_; }

    // A blink phase shows: a blinking character or a visible cursor shape.
    bool BlinkMatters() const;

    const std::uint32_t* Pixels() const { return pixels_.data(); }
    const std::vector<std::uint32_t>& PixelRows() const { return pixels_; }
    const ScreenImage& Screen() const { return screen_; }
    const TextCursor& Cursor() const { return cursor_; }

  private:
    ConsoleFont font_;
    std::vector<std::uint32_t> pixels_;
    ScreenImage screen_{};
    TextCursor cursor_{1, 1, 8, 0, false};
    bool textBlink_ = true;
    bool screenHasBlink_ = false;
    bool valid_ = false;
    Area changed_{1, 0, 1, 0};
};
