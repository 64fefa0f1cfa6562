// The console font of the window: PSF1 and PSF2, gzip or plain, glyphs placed by their
// Unicode table, and the refusal of fonts that cannot show every code page 437 character.
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Cp437.h"
#include "platform/raster/ConsoleFont.h"

namespace {

namespace fs = std::filesystem;

// Each glyph's rows are its index and a marker, so a misplaced glyph shows.
std::vector<Byte> GlyphData(int count, int height) {
    std::vector<Byte> d;
    for (int g = 0; g < count; ++g)
        for (int line = 0; line < height; ++line)
            d.push_back(static_cast<Byte>(line == 0 ? g & 0xFF : line == 1 ? g >> 8 : 0x5A));
    return d;
}

// A font whose glyph g shows the character order[g]; `leaveOut` is left out of the table.
std::vector<Byte> Psf2Font(const std::vector<char32_t>& order, int height = 16) {
    std::vector<Byte> d = {0x72, 0xB5, 0x4A, 0x86};
    auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<Byte>(v >> (8 * i)));
    };
    le32(0), le32(32), le32(1), le32(static_cast<std::uint32_t>(order.size()));
    le32(static_cast<std::uint32_t>(height)), le32(static_cast<std::uint32_t>(height)), le32(8);
    std::vector<Byte> glyphs = GlyphData(static_cast<int>(order.size()), height);
    d.insert(d.end(), glyphs.begin(), glyphs.end());
    for (char32_t u : order) {
        std::string utf8;
        cp437::AppendUtf8(utf8, u);
        d.insert(d.end(), utf8.begin(), utf8.end());
        d.push_back(0xFE);  // a sequence entry, which must not count as the glyph's character
        cp437::AppendUtf8(utf8 = "", 0x1F600);
        d.insert(d.end(), utf8.begin(), utf8.end());
        d.push_back(0xFF);
    }
    return d;
}

std::vector<Byte> Psf1Font(const std::vector<char32_t>& order) {
    std::vector<Byte> d = {0x36, 0x04, 0x02, 16};
    std::vector<Byte> glyphs = GlyphData(256, 16);
    d.insert(d.end(), glyphs.begin(), glyphs.end());
    for (char32_t u : order) {
        d.push_back(static_cast<Byte>(u & 0xFF));
        d.push_back(static_cast<Byte>(u >> 8));
        d.push_back(0xFF);
        d.push_back(0xFF);
    }
    return d;
}

class WindowFontTest : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("win-font-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        fs::remove_all(dir);
        ::unsetenv("PRESENTER_FONT");
    }
    std::string Write(const std::string& name, const std::vector<Byte>& data, bool gzip) {
        std::string path = (dir / name).string();
        if (gzip) {
            gzFile f = gzopen(path.c_str(), "wb");
            gzwrite(f, data.data(), static_cast<unsigned>(data.size()));
            gzclose(f);
        } else {
            std::FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
        }
        return path;
    }
};

// The code page 437 characters 1..254 in reverse order, then a few others.
std::vector<char32_t> ShuffledCharacters() {
    std::vector<char32_t> order;
    order.push_back(0x0416);  // a Cyrillic letter first: not in code page 437
    for (int c = 254; c >= 1; --c) order.push_back(cp437::Glyphs[c]);
    return order;
}

TEST_F(WindowFontTest, GlyphsArePlacedByTheirUnicodeTableInBothFormats) {
    std::vector<char32_t> order = ShuffledCharacters();
    struct Case {
        const char* name;
        std::vector<Byte> data;
        bool gzip;
    } cases[] = {{"two.psf.gz", Psf2Font(order), true}, {"one.psf", Psf1Font(order), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleFont font;
        std::string reason;
        ASSERT_TRUE(LoadConsoleFont(Write(c.name, c.data, c.gzip), font, reason)) << reason;
        // Code c is glyph 255 - c (the Cyrillic letter took glyph 0).
        for (int code : {1, 0x41, 0x84, 0xC4, 0xDB, 0xE1, 0xFE}) {
            int glyph = 255 - code;
            EXPECT_EQ(font.Rows[code][0], glyph & 0xFF) << code;
            EXPECT_EQ(font.Rows[code][2], 0x5A) << code;
        }
        EXPECT_EQ(font.Rows[0][2], 0) << "code 0 is blank";
        EXPECT_EQ(font.Rows[0xFF][2], 0) << "the no-break space missing is fine";
    }
}

TEST_F(WindowFontTest, FontsThatCannotShowTheScreenAreRefused) {
    std::vector<char32_t> order = ShuffledCharacters();
    std::vector<char32_t> withoutSharpS;
    for (char32_t u : order)
        if (u != 0x00DF) withoutSharpS.push_back(u);
    std::vector<Byte> garbage(300, 0x41);
    std::vector<Byte> cut = Psf2Font(order);
    cut.resize(200);
    struct Case {
        std::vector<Byte> data;
        const char* says;
    } cases[] = {
        {Psf2Font(withoutSharpS), "1 Zeichen der Codeseite 437 fehlt"},
        {Psf2Font(order, 14), "8x14 statt 8x16"},
        {garbage, "keine PSF- oder PCF-Schrift"},
        {cut, "beschädigt"},
    };
    int n = 0;
    for (const Case& c : cases) {
        ConsoleFont font;
        std::string reason;
        EXPECT_FALSE(LoadConsoleFont(Write("f" + std::to_string(n++), c.data, true), font, reason));
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    }
    ConsoleFont font;
    std::string reason;
    EXPECT_FALSE(LoadConsoleFont((dir / "none.psf").string(), font, reason));
}

TEST_F(WindowFontTest, TheEnvironmentNamesTheFontAndABadOneIsReported) {
    std::string good = Write("good.psf", Psf2Font(ShuffledCharacters()), false);
    ::setenv("PRESENTER_FONT", good.c_str(), 1);
    ConsoleFont font;
    std::string message;
    ASSERT_TRUE(FindConsoleFont(font, message)) << message;
    EXPECT_EQ(font.Rows[0x41][0], 255 - 0x41);
    ::setenv("PRESENTER_FONT", (dir / "missing.psf").string().c_str(), 1);
    EXPECT_FALSE(FindConsoleFont(font, message));
    EXPECT_NE(message.find("PRESENTER_FONT"), std::string::npos);
}

TEST_F(WindowFontTest, TheInstalledFontsAreComplete) {
    // Terminus (PCF, code page 437 order) and the console-data font (PSF, Unicode table).
    for (const char* path : {"/usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz",
                             "/usr/share/consolefonts/default8x16.psf.gz"}) {
        SCOPED_TRACE(path);
        if (!fs::exists(path)) continue;
        ConsoleFont font;
        std::string reason;
        ASSERT_TRUE(LoadConsoleFont(path, font, reason)) << reason;
        // The full block is solid, the horizontal line reaches the eighth column.
        for (int line = 0; line < 16; ++line) EXPECT_EQ(font.Rows[0xDB][line], 0xFF);
        bool reachesEdge = false;
        for (int line = 0; line < 16; ++line) reachesEdge |= font.Rows[0xC4][line] == 0xFF;
        EXPECT_TRUE(reachesEdge);
        EXPECT_NE(font.Rows[7], font.Rows[0]);
        EXPECT_NE(font.Rows[14], font.Rows[0]);
    }
}

}  // namespace
