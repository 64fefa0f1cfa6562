// Pictures: the checks of the header, the colours, the rows from the bottom up from the
// offset the header gives, and each failure with its message.
#include <gtest/gtest.h>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "runner/Bmp.h"
#include "tests/runner/BmpFixtures.h"
#include "tests/runner/RunnerFixture.h"

namespace {

const char* const FormatMessage =
    "Diese BMP-Grafikdatei ist defekt oder liegt im falschen Format vor!";

class BmpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = &FreshCapturing();
        // Something on the text screen that a refused picture must leave alone.
        WriteText("Seite mit Text");
    }
    // Shows the file; the message boxes are answered with Enter.
    bool Show(const std::vector<std::uint8_t>& bytes, const std::string& name = "PIC.BMP") {
        path = dir.File(name);
        WriteFile(path, bytes);
        backend->Key(KeyEnter);
        return ShowBmp(path);
    }
    // Every pixel of the frame as the recipe's pixel function gives it.
    ::testing::AssertionResult FrameIs(const std::function<int(int, int)>& pixel, int fromRow = 0) {
        const auto& px = Graphics().Pixels;
        for (int y = fromRow; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (px[y * 640 + x] != pixel(x, y))
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " is " << int(px[y * 640 + x])
                           << ", wanted " << pixel(x, y);
        return ::testing::AssertionSuccess();
    }
    ScratchDir dir;
    std::string path;
    CapturingBackend* backend = nullptr;
};

TEST_F(BmpTest, AFourBitPictureShowsInItsOwnColours) {
    BmpRecipe recipe;
    ASSERT_TRUE(Show(MakeBmp(recipe)));
    EXPECT_EQ(CurrentVideoMode(), GraphicsMode640x480);
    EXPECT_TRUE(FrameIs(recipe.pixel));
    for (int i = 0; i < 16; ++i) {
        auto c = recipe.colour(i);  // blue, green, red; each 8-bit component divided by 4
        EXPECT_EQ(Graphics().ColourRegisters[i][0], c[2] >> 2) << i;
        EXPECT_EQ(Graphics().ColourRegisters[i][1], c[1] >> 2) << i;
        EXPECT_EQ(Graphics().ColourRegisters[i][2], c[0] >> 2) << i;
        EXPECT_EQ(Graphics().PaletteRegisters[i], i);
    }
    EXPECT_EQ(Graphics().PaletteRegisters[16], 0);
    EXPECT_FALSE(backend->scriptDone());  // no message was shown
}

// Paint programs write the longer information headers of 108 and 124 bytes; the colour
// table follows the header, wherever it ends.
TEST_F(BmpTest, TheColourTableFollowsALongerInformationHeader) {
    for (std::uint32_t infoSize : {108u, 124u}) {
        BmpRecipe recipe;
        recipe.infoSize = infoSize;
        ASSERT_TRUE(Show(MakeBmp(recipe))) << infoSize;
        EXPECT_TRUE(FrameIs(recipe.pixel)) << infoSize;
        for (int i = 0; i < 16; ++i) {
            auto c = recipe.colour(i);
            EXPECT_EQ(Graphics().ColourRegisters[i][0], c[2] >> 2) << infoSize << " " << i;
            EXPECT_EQ(Graphics().ColourRegisters[i][1], c[1] >> 2) << infoSize << " " << i;
            EXPECT_EQ(Graphics().ColourRegisters[i][2], c[0] >> 2) << infoSize << " " << i;
        }
        SetTextMode();
    }
}

TEST_F(BmpTest, AOneBitPictureIsBlackAndWhiteWhateverItsTableSays) {
    BmpRecipe recipe;
    recipe.bits = 1;
    recipe.pixel = [](int x, int y) { return ((x / 3) ^ y) & 1; };
    ASSERT_TRUE(Show(MakeBmp(recipe)));
    EXPECT_TRUE(FrameIs(recipe.pixel));
    using RGB = std::array<Byte, 3>;
    EXPECT_EQ(Graphics().ColourRegisters[0], (RGB{0, 0, 0}));
    EXPECT_EQ(Graphics().ColourRegisters[1], (RGB{63, 63, 63}));
}

TEST_F(BmpTest, TheRowsAreReadFromTheOffsetInTheHeader) {
    BmpRecipe recipe;
    recipe.pixelOffset = 300;  // filler bytes between the colour table and the rows
    recipe.pixel = [](int x, int y) { return (x / 40 + y / 30) % 16; };
    ASSERT_TRUE(Show(MakeBmp(recipe)));
    EXPECT_TRUE(FrameIs(recipe.pixel));
}

TEST_F(BmpTest, PicturesOfOtherFormatsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(BmpRecipe&)> bend;
    };
    const Case cases[] = {
        {"8-bit", [](BmpRecipe& s) { s.bits = 8; }},
        {"24-bit", [](BmpRecipe& s) { s.bits = 24; }},
        {"run-length", [](BmpRecipe& s) { s.compression = 2; }},
        {"800x600", [](BmpRecipe& s) { s.width = 800, s.height = 600; }},
        {"top-down", [](BmpRecipe& s) { s.height = -480; }},
        {"width 640 in its low 16 bits", [](BmpRecipe& s) { s.width = 640 + 65536; }},
        {"signature", [](BmpRecipe& s) { s.sig1 = 'A'; }},
    };
    for (const Case& c : cases) {
        BmpRecipe recipe;
        c.bend(recipe);
        backend->frames.clear();
        EXPECT_FALSE(Show(MakeBmp(recipe))) << c.what;
        const PresentedFrame* box = backend->FirstShowing(FormatMessage);
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_TRUE(
            CapturingBackend::Contains(box->Screen, "(nur 640x480 Pixel mit 16 oder 2 Farben)"));
        EXPECT_EQ(box->VideoMode, TextMode80x25) << c.what;
        EXPECT_EQ(CurrentVideoMode(), TextMode80x25) << c.what;
        EXPECT_EQ(RowTextTrimmed(1), "Seite mit Text") << c.what;
    }
    // Shorter than the 38 bytes of the header.
    std::vector<std::uint8_t> shortFile = MakeBmp(BmpRecipe{});
    shortFile.resize(37);
    backend->frames.clear();
    EXPECT_FALSE(Show(shortFile));
    EXPECT_NE(backend->FirstShowing(FormatMessage), nullptr);
}

TEST_F(BmpTest, AMissingFileIsNamedAsWritten) {
    backend->Key(KeyEnter).Key(KeyEnter);
    EXPECT_FALSE(ShowBmp("bilder/NICHTDA.BMP"));
    EXPECT_NE(backend->FirstShowing("Grafikdatei: bilder/NICHTDA.BMP nicht gefunden!"), nullptr);
    EXPECT_EQ(RowTextTrimmed(1), "Seite mit Text");
    // A path too long for a message line keeps its end, and the box stays on the screen.
    std::string longPath = dir.File(std::string(60, 'x') + "/ENDE.BMP");
    EXPECT_FALSE(ShowBmp(longPath));
    const PresentedFrame* box = backend->FirstShowing("/ENDE.BMP nicht gefunden!");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Screen[CellOffset(1, 9)], 0xC9);  // a message of 76 characters
    EXPECT_EQ(box->Screen[CellOffset(80, 9)], 0xBB);
}

TEST_F(BmpTest, AFourBitFileWithoutItsColourTableIsRefusedInTextMode) {
    std::vector<std::uint8_t> bytes = MakeBmp(BmpRecipe{});
    bytes.resize(54 + 63);  // one byte of the table missing
    EXPECT_FALSE(Show(bytes));
    const PresentedFrame* box = backend->FirstShowing("Grafikdatei (Pal) defekt!");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->VideoMode, TextMode80x25);
    for (const PresentedFrame& f : backend->frames) EXPECT_EQ(f.VideoMode, TextMode80x25);
    EXPECT_EQ(RowTextTrimmed(1), "Seite mit Text");
}

TEST_F(BmpTest, ShortPixelDataDrawsTheRowsThatAreThereThenReports) {
    BmpRecipe recipe;
    std::vector<std::uint8_t> bytes = MakeBmp(recipe);
    bytes.resize(118 + 320 * 100 + 160);  // 100 rows and half of the next
    EXPECT_FALSE(Show(bytes));
    const PresentedFrame* box = backend->FirstShowing("Grafikdatei unvollständig!"_cp);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->VideoMode, TextMode80x25);
    EXPECT_EQ(CurrentVideoMode(), TextMode80x25);
    EXPECT_EQ(RowTextTrimmed(1), "");  // the mode switch cleared the text screen
    // The bottom 100 rows and the left half of row 379 are drawn; the rest is black.
    EXPECT_TRUE(FrameIs(recipe.pixel, 380));
    for (int x = 0; x < 640; ++x)
        EXPECT_EQ(Graphics().Pixels[379 * 640 + x], x < 320 ? recipe.pixel(x, 379) : 0) << x;
    for (int y = 0; y < 379; ++y)
        for (int x = 0; x < 640; x += 7) ASSERT_EQ(Graphics().Pixels[y * 640 + x], 0);
}

TEST_F(BmpTest, SetPixelWritesOneColourIndex) {
    SetGraphicsMode();
    SetPixel(639, 479, 0x1F);
    SetPixel(0, 0, 5);
    EXPECT_EQ(Graphics().Pixels[479 * 640 + 639], 15);
    EXPECT_EQ(Graphics().Pixels[0], 5);
    EXPECT_EQ(Graphics().Pixels[1], 0);
}

}  // namespace
