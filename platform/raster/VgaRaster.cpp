#include "platform/raster/VgaRaster.h"

#include <algorithm>
#include <vector>

namespace {

std::uint64_t FrameAt(std::uint64_t ms) {
    return ms * FramesPerSecond / 1000;
}

std::uint32_t Expand6(Byte r, Byte g, Byte b) {
    auto e = [](Byte v) -> std::uint32_t {
        v &= 0x3F;
        return static_cast<std::uint32_t>((v << 2) | (v >> 4));
    };
    return 0xFF000000u | (e(r) << 16) | (e(g) << 8) | e(b);
}

}  // namespace

bool TextBlinkVisible(std::uint64_t ms) {
    return (FrameAt(ms) / 16) % 2 == 0;
}
bool CursorBlinkVisible(std::uint64_t ms) {
    return (FrameAt(ms) / 8) % 2 == 0;
}

std::uint64_t MsUntilBlinkChange(std::uint64_t ms) {
    std::uint64_t next = (FrameAt(ms) / 8 + 1) * 8;  // both phases change on a multiple of 8
    std::uint64_t at = (next * 1000 + FramesPerSecond - 1) / FramesPerSecond;
    return at > ms ? at - ms : 1;
}

bool CursorPixelLines(int start, int end, int& first, int& last) {
    if (start > end || start < 0 || start > 7) return false;
    end = std::min(end, 7);
    first = start * 2;
    last = end * 2 + 1;
    return true;
}

void DrawTextCell(const ScreenImage& screen, const ConsoleFont& font, bool blinkVisible,
                  const TextCursor& cursor, int col, int row, std::uint32_t* pixels) {
    int cursorFirst = 0, cursorLast = -1;
    bool cursorCell = cursor.Visible && col == cursor.Col && row == cursor.Row &&
                      CursorPixelLines(cursor.Start, cursor.End, cursorFirst, cursorLast);
    Byte ch = screen[CellOffset(col, row)];
    Byte attr = screen[CellOffset(col, row) + 1];
    std::uint32_t bg = VgaPalette[(attr >> 4) & 7];
    std::uint32_t fg = VgaPalette[attr & 15];
    if ((attr & 0x80) && !blinkVisible) fg = bg;
    // Box-drawing codes carry their eighth column into the ninth, so lines join.
    bool lineGraphic = ch >= 0xC0 && ch <= 0xDF;
    const Byte* glyph = font.Rows[ch].data();
    std::uint32_t* cell = pixels + (row - 1) * GlyphHeight * TextWidth + (col - 1) * CellWidth;
    for (int line = 0; line < GlyphHeight; ++line) {
        std::uint32_t* out = cell + line * TextWidth;
        if (cursorCell && line >= cursorFirst && line <= cursorLast) {
            // The cursor takes the cell's foreground colour over all nine columns.
            std::fill(out, out + CellWidth, VgaPalette[attr & 15]);
            continue;
        }
        unsigned bits = glyph[line];
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80u >> x)) ? fg : bg;
        out[8] = (lineGraphic && (bits & 1)) ? fg : bg;
    }
}

void DrawTextFrame(const ScreenImage& screen, const ConsoleFont& font, bool blinkVisible,
                   const TextCursor& cursor, std::uint32_t* pixels) {
    for (int row = 1; row <= ScreenRows; ++row)
        for (int col = 1; col <= ScreenCols; ++col)
            DrawTextCell(screen, font, blinkVisible, cursor, col, row, pixels);
}

void DrawGraphicsFrame(const GraphicsState& g, std::uint32_t* pixels) {
    std::array<std::uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        const auto& rgb = g.ColourRegisters[g.PaletteRegisters[i] & 0x0F];
        colours[i] = Expand6(rgb[0], rgb[1], rgb[2]);
    }
    for (std::size_t i = 0; i < g.Pixels.size(); ++i) pixels[i] = colours[g.Pixels[i] & 0x0F];
}

FrameRect PlaceFrame(int outW, int outH, int frameWidth) {
    // The monitor: the largest 4:3 rectangle that fits, or a whole multiple of the text
    // frame's 720x540 where that nearly fills it. Text and pictures fill the same area.
    const int baseW = TextWidth, baseH = TextWidth * 3 / 4;
    int fitW = outW, fitH = outW * 3 / 4;
    if (fitH > outH) {
        fitH = outH;
        fitW = outH * 4 / 3;
    }
    int k = std::min(fitW / baseW, fitH / baseH);
    FrameRect r{};
    if (k >= 1 && k * baseW * 100 >= fitW * 85) {
        r.W = k * baseW;
        r.H = k * baseH;
    } else {
        r.W = std::max(fitW, 1);
        r.H = std::max(fitH, 1);
    }
    r.X = (outW - r.W) / 2;
    r.Y = (outH - r.H) / 2;
    // Whole pixels for this frame across: sharp; otherwise smoothed.
    r.Integer = r.W % frameWidth == 0;
    return r;
}

namespace {

// a and b mixed channel by channel, b weighing wb of 256.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, unsigned wb) {
    if (a == b || wb == 0) return a;
    const unsigned wa = 256 - wb;
    std::uint32_t rb = (((a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb + 0x800080) >> 8) & 0xFF00FF;
    std::uint32_t g = (((a & 0x00FF00) * wa + (b & 0x00FF00) * wb + 0x008000) >> 8) & 0x00FF00;
    return 0xFF000000u | rb | g;
}

// Output cell i of n over a source of m cells (n >= m) covers source cells first and second
// (equal, or the next one), the second with the share `weight` of 256.
struct Cover {
    int first, second;
    unsigned weight;
};
Cover CoverOf(int i, int n, int m) {
    const long top = static_cast<long>(i) * m, bottom = top + m;
    Cover c{static_cast<int>(top / n), static_cast<int>((bottom - 1) / n), 0};
    if (c.second != c.first)
        c.weight = static_cast<unsigned>((bottom - static_cast<long>(c.second) * n) * 256 / m);
    return c;
}

}  // namespace

TextArea ScaleTextEvenly(const std::uint32_t* text, TextArea area, int w, int h, std::uint32_t* out,
                         int stride) {
    TextArea written{0, -1, 0, -1};
    if (w < TextWidth || h < TextHeight) return written;
    // The output columns that show source columns FirstCol..LastCol.
    const int x0 = static_cast<int>(static_cast<long>(area.FirstCol) * w / TextWidth);
    const int x1 = std::min(
        w - 1,
        static_cast<int>(((static_cast<long>(area.LastCol) + 1) * w + TextWidth - 1) / TextWidth) -
            1);
    std::vector<Cover> across;
    across.reserve(static_cast<std::size_t>(x1 - x0 + 1));
    for (int x = x0; x <= x1; ++x) across.push_back(CoverOf(x, w, TextWidth));
    Cover previous{-1, -1, 0};
    for (int y = 0; y < h; ++y) {
        const Cover down = CoverOf(y, h, TextHeight);
        if (down.second < area.FirstRow || down.first > area.LastRow) {
            previous = {-1, -1, 0};
            continue;
        }
        std::uint32_t* o = out + static_cast<std::size_t>(y) * stride + x0;
        if (down.first == previous.first && down.second == previous.second &&
            down.weight == previous.weight) {
            // The row above shows the same: most rows of a larger scale do.
            const std::uint32_t* above = o - stride;
            std::copy(above, above + across.size(), o);
        } else {
            const std::uint32_t* a = text + static_cast<std::size_t>(down.first) * TextWidth;
            const std::uint32_t* b = text + static_cast<std::size_t>(down.second) * TextWidth;
            for (const Cover& c : across) {
                const std::uint32_t top = Mix(a[c.first], a[c.second], c.weight);
                *o++ = down.weight ? Mix(top, Mix(b[c.first], b[c.second], c.weight), down.weight)
                                   : top;
            }
        }
        previous = down;
        if (written.LastRow < written.FirstRow) written.FirstRow = y;
        written.LastRow = y;
    }
    if (written.LastRow >= written.FirstRow) written.FirstCol = x0, written.LastCol = x1;
    return written;
}
