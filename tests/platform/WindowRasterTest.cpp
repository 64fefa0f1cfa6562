// The text and graphics frames of the window, pixel by pixel: glyphs in their colours, the
// ninth column of the line characters, blinking, cursor shapes, the colour registers of the
// graphics mode, and where a frame goes in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

// The text frame scaled into a rect of w x h, every row of it.
std::vector<std::uint32_t> Scaled(const std::vector<std::uint32_t>& text, int w, int h) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0);
    int first = 0, last = 0;
    ScaleTextEvenly(text.data(), {}, w, h, out.data(), w, first, last);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(0, h - 1));
    return out;
}

TEST(ScaleTextEvenly, EveryLineComesOutEquallyHeavyAndColumnsStaySharp) {
    // One-pixel white lines on every fourth row, one-pixel white columns on every other.
    std::vector<std::uint32_t> text(TextWidth * TextHeight, Black);
    for (int y = 0; y < TextHeight; y += 4)
        std::fill_n(text.begin() + y * TextWidth, TextWidth, 0xFFFFFFFF);
    for (int y = 2; y < TextHeight; y += 4)
        for (int x = 0; x < TextWidth; x += 2) text[y * TextWidth + x] = 0xFFFFFFFF;
    for (auto [w, h] : {std::pair{720, 540}, {1440, 1080}, {2160, 1620}, {720, 800}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::vector<std::uint32_t> out = Scaled(text, w, h);
        // Each line's light, summed down a column, is h/400 rows of it wherever it lies.
        const int k = w / TextWidth;
        double least = 1e9, most = 0;
        for (int line = 0; line < TextHeight; line += 4) {
            double light = 0;
            for (int y = line * h / TextHeight; y < (line + 1) * h / TextHeight + 1 && y < h; ++y)
                light += (out[static_cast<std::size_t>(y) * w] & 0xFF) / 255.0;
            least = std::min(least, light), most = std::max(most, light);
        }
        EXPECT_NEAR(least, h / 400.0, 0.02);
        EXPECT_NEAR(most, h / 400.0, 0.02);
        // Across, each pixel is k whole pixels: the column pattern keeps its pure colours.
        const std::size_t y = static_cast<std::size_t>((2 * h + h / 2) / TextHeight);
        for (int x = 0; x < TextWidth; ++x)
            for (int i = 0; i < k; ++i) ASSERT_EQ(out[y * w + x * k + i], out[y * w + x * k]) << x;
    }
    // A whole multiple down copies rows: no colour but the frame's own.
    std::vector<std::uint32_t> doubled = Scaled(text, 720, 800);
    for (std::uint32_t c : doubled) ASSERT_TRUE(c == Black || c == 0xFFFFFFFF);
}

TEST(ScaleTextEvenly, OnlyTheChangedCellIsWritten) {
    std::vector<std::uint32_t> text(TextWidth * TextHeight, Blue);
    std::fill(text.begin() + 16 * TextWidth, text.begin() + 32 * TextWidth, Red);
    const int w = 1440, h = 1080;
    std::vector<std::uint32_t> out(w * h, 0);
    int first = 0, last = 0;
    // The cell of column 2, row 2: pixels 9..17 across, 16..31 down.
    ScaleTextEvenly(text.data(), {16, 31, 9, 17}, w, h, out.data(), w, first, last);
    // Rows 16..31 of 400 are rows 43.2..86.4 of 1080: 43 to 86, the two ends mixed.
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(43, 86));
    for (int y = 0; y < h; ++y) {
        for (int x : {17, 18, 35, 36}) {  // both sides of each edge, 2 window pixels a pixel
            std::uint32_t c = out[static_cast<std::size_t>(y) * w + x];
            bool inside = x >= 18 && x <= 35 && y >= first && y <= last;
            if (!inside)
                EXPECT_EQ(c, 0u) << x << "," << y;
            else if (y > first && y < last)
                EXPECT_EQ(c, Red) << x << "," << y;
            else
                EXPECT_TRUE(c != Red && c != Blue && (c & 0xFF00) == 0) << y;  // blue and red
        }
    }
}

}  // namespace
