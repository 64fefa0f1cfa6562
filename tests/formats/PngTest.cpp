// PNG files of pages and pictures: decoded again, they hold exactly the pixels of the
// window's raster.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/Png.h"
#include "platform/raster/VgaRaster.h"
#include "tests/support/PngDecode.h"

namespace {

bool Decode(const std::vector<Byte>& file, DecodedPng& out) {
    return DecodePng(file.data(), file.size(), out);
}

class Png : public ::testing::Test {
  protected:
    // GTEST_SKIP here keeps the test body from running, so without a console font each test of
    // this fixture is skipped, even the picture test, which draws no text. The encoding test at
    // the end uses no fixture and runs regardless.
    void SetUp() override {
        std::string message;
        if (!FindConsoleFont(font, message)) GTEST_SKIP() << message;
    }
    ConsoleFont font;
};

TEST_F(Png, ATextPageIsTheWindowsRasterWithBlinkingTextVisibleAndNoCursor) {
    // Every character in every colour pair somewhere, blinking and box lines among them.
    ScreenImage page{};
    for (int i = 0; i < ScreenCols * ScreenRows; ++i) {
        page[2 * i] = static_cast<Byte>(i);
        // The term i / 256 shifts the attribute whenever the characters start over: character 0
        // has attribute 0 at i = 0 and 1793 % 256 = 1 at i = 256.
        page[2 * i + 1] = static_cast<Byte>(i * 7 + i / 256);
    }
    std::vector<Byte> file;
    ASSERT_TRUE(TextPagePng(page, font, file));
    DecodedPng png;
    ASSERT_TRUE(Decode(file, png));
    ASSERT_EQ(png.width, 720);
    ASSERT_EQ(png.height, 400);

    std::vector<std::uint32_t> window(static_cast<std::size_t>(TextWidth) * TextHeight);
    const TextCursor hidden{1, 1, 1, 0, false};
    DrawTextFrame(page, font, true, hidden, window.data());
    EXPECT_EQ(FirstDifference(png, window.data()), "");

    // The other blink phase and a visible cursor would both have shown.
    DrawTextFrame(page, font, false, hidden, window.data());
    EXPECT_NE(FirstDifference(png, window.data()), "");
    // Column 3 of row 1 is i = 2 with attribute 14, a light foreground on black. In the first
    // cell, attribute 0, a cursor would be black on black and change no pixel.
    const TextCursor shown{3, 1, 6, 7, true};  // where the foreground is not black
    DrawTextFrame(page, font, true, shown, window.data());
    EXPECT_NE(FirstDifference(png, window.data()), "");
}

TEST_F(Png, BoxLinesJoinInTheNinthColumnAndOtherCharactersLeaveItBlank) {
    ScreenImage page{};
    page[CellOffset(1, 1)] = 0xC4;  // ─ joins its neighbour
    page[CellOffset(1, 1) + 1] = 0x0F;
    page[CellOffset(2, 1)] = 0xB3;  // │ is outside 0xC0..0xDF
    page[CellOffset(2, 1) + 1] = 0x0F;
    std::vector<Byte> file;
    ASSERT_TRUE(TextPagePng(page, font, file));
    DecodedPng png;
    ASSERT_TRUE(Decode(file, png));
    auto at = [&](int x, int y) { return png.pixels[static_cast<std::size_t>(y) * 720 + x]; };
    // Equal columns alone would also hold for an empty cell, so one row must show colour 15 in the
    // ninth column (x = 8). The second cell covers x = 9 to 17, and its ninth column must be
    // background in all 16 rows.
    bool joined = false, blank = true;
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(at(8, y), at(7, y)) << y;
        joined = joined || at(8, y) == VgaPalette[15];
        blank = blank && at(17, y) == VgaPalette[0];
    }
    EXPECT_TRUE(joined);
    EXPECT_TRUE(blank);
}

TEST_F(Png, APictureIsItsFrameInItsOwnColours) {
    auto frame = std::make_unique<GraphicsState>();
    // Registers 0 to 15 get each value once but mostly not their own number (3 gets 15), so
    // skipping this lookup would change the picture.
    for (int i = 0; i < 17; ++i) frame->PaletteRegisters[i] = static_cast<Byte>((i * 5) % 16);
    for (int i = 0; i < 16; ++i)
        frame->ColourRegisters[i] = {static_cast<Byte>(i * 4), static_cast<Byte>(63 - i),
                                     static_cast<Byte>((i * 11) % 64)};
    // 640 is a multiple of 16, so without i / 640 every row would be the same and swapped rows
    // would go unnoticed.
    for (std::size_t i = 0; i < frame->Pixels.size(); ++i)
        frame->Pixels[i] = static_cast<Byte>((i * 31 + i / 640) % 16);
    std::vector<Byte> file;
    ASSERT_TRUE(GraphicsFramePng(*frame, file));
    DecodedPng png;
    ASSERT_TRUE(Decode(file, png));
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(GraphicsWidth) * GraphicsHeight);
    DrawGraphicsFrame(*frame, window.data());
    EXPECT_EQ(FirstDifference(png, window.data()), "");
}

TEST(PngEncoding, MoreThan256ColoursAreKeptExactly) {
    std::vector<std::uint32_t> pixels(300 * 7);
    // The cast keeps the low 32 bits of the product and the shift leaves 24 bits of colour under
    // full alpha: i = 1 gives 0xFF9E3779. A PNG palette holds at most 256 entries, so these 2100
    // pixels cannot be stored through one.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u) >> 8;
    std::vector<Byte> file;
    ASSERT_TRUE(EncodePng(pixels.data(), 300, 7, file));
    DecodedPng png;
    ASSERT_TRUE(Decode(file, png));
    EXPECT_EQ(FirstDifference(png, pixels.data()), "");
}

}  // namespace
