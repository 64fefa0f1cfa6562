// The text and graphics frames of the window, pixel by pixel: glyphs in their colours, the
// ninth column of the line characters, blinking, cursor shapes, the colour registers of the
// graphics mode, and where a frame goes in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "platform/raster/VgaRaster.h"

namespace {

class WindowRasterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A font with known rows: every glyph has the pattern 10000001 on line 3 and is
        // empty elsewhere; the full block is solid.
        for (auto& glyph : font.Rows) glyph[3] = 0x81;
        font.Rows[0xDB].fill(0xFF);
        for (std::size_t i = 0; i < screen.size(); i += 2) screen[i] = ' ', screen[i + 1] = 0x07;
        for (auto& glyph : font.Rows[' ']) glyph = 0;
    }
    void Put(int col, int row, Byte ch, Byte attr) {
        screen[CellOffset(col, row)] = ch;
        screen[CellOffset(col, row) + 1] = attr;
    }
    void Draw(bool blink = true, TextCursor cursor = {1, 1, 1, 0, true}) {
        DrawTextFrame(screen, font, blink, cursor, pixels.data());
    }
    // Pixel x (0..8), y (0..15) of a cell.
    std::uint32_t At(int col, int row, int x, int y) const {
        return pixels[((row - 1) * 16 + y) * TextWidth + (col - 1) * 9 + x];
    }
    ConsoleFont font;
    ScreenImage screen{};
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(TextWidth * TextHeight);
};

constexpr std::uint32_t Blue = 0xFF0000AA, Yellow = 0xFFFFFF55, Brown = 0xFFAA5500,
                        Black = 0xFF000000, Grey = 0xFFAAAAAA, Red = 0xFFAA0000;

TEST_F(WindowRasterTest, GlyphsTakeTheirColoursAndOnlyLineCharactersFillTheNinthColumn) {
    Put(1, 1, 'A', 0x1E);   // yellow on blue
    Put(2, 1, 0xC4, 0x1E);  // a line character: its eighth column goes on into the ninth
    Put(3, 1, 0xB3, 0x1E);  // outside 0xC0..0xDF the ninth column stays background
    Put(80, 25, 0xDB, 0x06);
    Draw();
    EXPECT_EQ(At(1, 1, 0, 3), Yellow);
    EXPECT_EQ(At(1, 1, 1, 3), Blue);
    EXPECT_EQ(At(1, 1, 7, 3), Yellow);
    EXPECT_EQ(At(1, 1, 8, 3), Blue);
    EXPECT_EQ(At(1, 1, 0, 2), Blue);
    EXPECT_EQ(At(2, 1, 7, 3), Yellow);
    EXPECT_EQ(At(2, 1, 8, 3), Yellow);
    EXPECT_EQ(At(3, 1, 8, 3), Blue);
    EXPECT_EQ(At(80, 25, 8, 15), Brown);  // the palette's brown, in the last pixel of the frame
    EXPECT_EQ(pixels.back(), Brown);
}

TEST_F(WindowRasterTest, BlinkingCellsLoseTheirForegroundInTheOffPhase) {
    Put(5, 5, 0xDB, 0x9E);  // blinking yellow on blue
    Put(6, 5, 0xDB, 0x1E);  // the same, not blinking
    Draw(true);
    EXPECT_EQ(At(5, 5, 4, 8), Yellow);
    Draw(false);
    EXPECT_EQ(At(5, 5, 4, 8), Blue);
    EXPECT_EQ(At(6, 5, 4, 8), Yellow);
}

TEST_F(WindowRasterTest, CursorShapesCoverTheirScanLinesInTheCellsForeground) {
    Put(10, 3, ' ', 0x4E);  // yellow on red
    struct Case {
        int start, end, first, last;  // first > last: nothing drawn
    } cases[] = {{6, 7, 12, 15}, {0, 7, 0, 15}, {3, 4, 6, 9}, {1, 0, 1, 0}, {7, 6, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        Draw(true, {10, 3, c.start, c.end, true});
        for (int y = 0; y < 16; ++y) {
            bool covered = y >= c.first && y <= c.last;
            EXPECT_EQ(At(10, 3, 0, y), covered ? Yellow : Red) << y;
            EXPECT_EQ(At(10, 3, 8, y), covered ? Yellow : Red) << y;
        }
        Draw(true, {10, 3, c.start, c.end, false});  // the cursor's off phase
        EXPECT_EQ(At(10, 3, 0, 15), Red);
    }
    EXPECT_EQ(At(11, 3, 0, 15), Black);
}

TEST_F(WindowRasterTest, BlinkPhasesFollowTheFrameCount) {
    // 70 frames a second: the cursor changes every 8 frames, blinking text every 16.
    EXPECT_TRUE(TextBlinkVisible(0));
    EXPECT_TRUE(CursorBlinkVisible(0));
    EXPECT_TRUE(TextBlinkVisible(114));
    EXPECT_FALSE(CursorBlinkVisible(115));
    EXPECT_FALSE(TextBlinkVisible(229));
    EXPECT_TRUE(CursorBlinkVisible(229));
    EXPECT_TRUE(TextBlinkVisible(458));
    EXPECT_EQ(MsUntilBlinkChange(0), 115u);
    EXPECT_EQ(MsUntilBlinkChange(100), 15u);
    EXPECT_FALSE(CursorBlinkVisible(100 + MsUntilBlinkChange(100)));
}

TEST_F(WindowRasterTest, GraphicsPixelsGoThroughPaletteAndColourRegisters) {
    GraphicsState g{};
    for (int i = 0; i < 16; ++i) g.PaletteRegisters[i] = static_cast<Byte>(i);
    g.PaletteRegisters[3] = 9;           // pixel value 3 shows colour register 9
    g.ColourRegisters[9] = {63, 32, 1};  // 6-bit components
    g.ColourRegisters[1] = {0, 0, 42};
    g.Pixels[0] = 3;
    g.Pixels[GraphicsWidth * GraphicsHeight - 1] = 1;
    std::vector<std::uint32_t> out(GraphicsWidth * GraphicsHeight);
    DrawGraphicsFrame(g, out.data());
    EXPECT_EQ(out[0], 0xFFFF8204u);  // 63 -> 255, 32 -> 130, 1 -> 4
    EXPECT_EQ(out.back(), 0xFF0000AAu);
    EXPECT_EQ(out[1], 0xFF000000u);
}

TEST_F(WindowRasterTest, FramesKeepTheMonitorsShapeAndScaleWholeWhereThatFits) {
    struct Case {
        int outW, outH, frame;
        FrameRect want;
    } cases[] = {
        {720, 540, TextWidth, {0, 0, 720, 540, true}},
        {1440, 1080, TextWidth, {0, 0, 1440, 1080, true}},
        {1920, 1080, TextWidth, {240, 0, 1440, 1080, true}},
        {1366, 768, TextWidth, {171, 0, 1024, 768, false}},  // 720 wide would waste too much
        {600, 600, TextWidth, {0, 75, 600, 450, false}},
        {1280, 960, GraphicsWidth, {0, 0, 1280, 960, true}},  // pictures fill the same area
        {1280, 960, TextWidth, {0, 0, 1280, 960, false}},
        {800, 600, GraphicsWidth, {40, 30, 720, 540, false}},
    };
    for (const Case& c : cases) {
        FrameRect r = PlaceFrame(c.outW, c.outH, c.frame);
        EXPECT_EQ(std::tie(r.X, r.Y, r.W, r.H, r.Integer),
                  std::tie(c.want.X, c.want.Y, c.want.W, c.want.H, c.want.Integer))
            << c.outW << "x" << c.outH;
    }
}

// The text frame scaled to w x h, all of it.
std::vector<std::uint32_t> Scaled(const std::vector<std::uint32_t>& text, int w, int h) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
    TextArea done = ScaleTextEvenly(text.data(), {}, w, h, out.data(), w);
    EXPECT_EQ(std::tie(done.FirstRow, done.LastRow, done.FirstCol, done.LastCol),
              std::make_tuple(0, h - 1, 0, w - 1));
    return out;
}

constexpr std::uint32_t White = 0xFFFFFFFF;

// The light of the one-pixel white lines first, first + 4, ... below end (source rows, or
// columns), summed over the output pixels that show each, along output column (or row)
// `at`: the least and the most of them, in pixels.
std::pair<double, double> LineLight(const std::vector<std::uint32_t>& out, int w, int h, bool rows,
                                    int end, int at) {
    const int n = rows ? TextHeight : TextWidth, outN = rows ? h : w;
    double least = 1e9, most = 0;
    for (int line = 0; line < end; line += 4) {
        double light = 0;
        for (int i = line * outN / n; i <= (line + 1) * outN / n && i < outN; ++i) {
            std::size_t px =
                rows ? static_cast<std::size_t>(i) * w + at : static_cast<std::size_t>(at) * w + i;
            light += (out[px] & 0xFF) / 255.0;
        }
        least = std::min(least, light), most = std::max(most, light);
    }
    return {least, most};
}

TEST(ScaleTextEvenly, EveryLineComesOutEquallyHeavyAtAnySize) {
    // White rows 0, 4, 8, ... in the right half; white columns 0, 4, ..., 356 in the left.
    std::vector<std::uint32_t> text(TextWidth * TextHeight, Black);
    for (int y = 0; y < TextHeight; y += 4)
        std::fill_n(text.begin() + y * TextWidth + TextWidth / 2, TextWidth / 2, White);
    for (int x = 0; x < TextWidth / 2; x += 4)
        for (int y = 0; y < TextHeight; ++y) text[y * TextWidth + x] = White;
    for (auto [w, h] :
         {std::pair{720, 540}, {1440, 1080}, {2160, 1620}, {1024, 768}, {800, 600}, {720, 400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<std::uint32_t> out = Scaled(text, w, h);
        auto [leastDown, mostDown] = LineLight(out, w, h, true, TextHeight, w * 3 / 4);
        EXPECT_NEAR(leastDown, h / 400.0, 0.02);
        EXPECT_NEAR(mostDown, h / 400.0, 0.02);
        auto [leastAcross, mostAcross] = LineLight(out, w, h, false, TextWidth / 2, h / 2);
        EXPECT_NEAR(leastAcross, w / 720.0, 0.02);
        EXPECT_NEAR(mostAcross, w / 720.0, 0.02);
    }
    // Whole multiples copy pixels: no colour but the frame's own.
    for (auto [w, h] : {std::pair{720, 800}, {1440, 800}, {720, 400}})
        for (std::uint32_t c : Scaled(text, w, h)) ASSERT_TRUE(c == Black || c == White);
}

TEST(ScaleTextEvenly, OnlyTheChangedCellIsWritten) {
    std::vector<std::uint32_t> text(TextWidth * TextHeight, Blue);
    std::fill(text.begin() + 16 * TextWidth, text.begin() + 32 * TextWidth, Red);
    struct Case {
        int w, h;
        TextArea want;  // rows 16..31 and columns 9..17 of the text, in the output
    } cases[] = {
        {1440, 1080, {43, 86, 18, 35}},  // rows 43.2..86.4: the two ends mixed
        {1024, 768, {30, 61, 12, 25}},   // columns 12.8..25.6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.w) * c.h, 0);
        TextArea done = ScaleTextEvenly(text.data(), {16, 31, 9, 17}, c.w, c.h, out.data(), c.w);
        EXPECT_EQ(std::tie(done.FirstRow, done.LastRow, done.FirstCol, done.LastCol),
                  std::tie(c.want.FirstRow, c.want.LastRow, c.want.FirstCol, c.want.LastCol));
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                std::uint32_t px = out[static_cast<std::size_t>(y) * c.w + x];
                bool inside = x >= done.FirstCol && x <= done.LastCol && y >= done.FirstRow &&
                              y <= done.LastRow;
                if (!inside) {
                    ASSERT_EQ(px, 0u) << x << "," << y;
                } else if (y > done.FirstRow && y < done.LastRow) {
                    ASSERT_EQ(px, Red) << x << "," << y;
                } else {  // blue and red mixed
                    ASSERT_TRUE(px != Red && px != Blue && (px & 0xFF00) == 0) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
