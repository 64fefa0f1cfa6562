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

// A font whose glyph g shows the character order[g]. Each glyph takes glyphBytes bytes
// (0: height, as a sound font has it).
std::vector<Byte> Psf2Font(const std::vector<char32_t>& order, int height = 16,
                           int glyphBytes = 0) {
    if (glyphBytes == 0) glyphBytes = height;
    std::vector<Byte> d = {0x72, 0xB5, 0x4A, 0x86};
    auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<Byte>(v >> (8 * i)));
    };
    le32(0), le32(32), le32(1), le32(static_cast<std::uint32_t>(order.size()));
    le32(static_cast<std::uint32_t>(glyphBytes)), le32(static_cast<std::uint32_t>(height)), le32(8);
    std::vector<Byte> glyphs = GlyphData(static_cast<int>(order.size()), glyphBytes);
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

// A PCF font of the X server in code page 437 order, most significant byte and bit first:
// glyph g is code g, drawn 8 pixels wide with its rows as GlyphData makes them. The font's
// ascent and descent and every glyph's left bearing can be bent.
struct PcfRecipe {
    std::int32_t ascent = 12, descent = 4;
    std::int16_t left = 0;
};
std::vector<Byte> PcfFont(const PcfRecipe& r) {
    auto be16 = [](std::vector<Byte>& d, int v) {
        d.push_back(static_cast<Byte>(v >> 8));
        d.push_back(static_cast<Byte>(v));
    };
    auto be32 = [](std::vector<Byte>& d, std::uint32_t v) {
        for (int i = 3; i >= 0; --i) d.push_back(static_cast<Byte>(v >> (8 * i)));
    };
    constexpr std::uint32_t BigEndian = 4, MsbFirst = 8;
    std::vector<Byte> accelerators, metrics, bitmaps, encodings;
    be32(accelerators, 0);  // eight flag bytes
    be32(accelerators, 0);
    be32(accelerators, static_cast<std::uint32_t>(r.ascent));
    be32(accelerators, static_cast<std::uint32_t>(r.descent));
    be32(metrics, 256);
    for (int g = 0; g < 256; ++g) {
        for (int v : {int(r.left), 8, 8, 12, 4, 0}) be16(metrics, v);
    }
    be32(bitmaps, 256);
    for (int g = 0; g < 256; ++g) be32(bitmaps, static_cast<std::uint32_t>(g * 16));
    for (int k = 0; k < 4; ++k) be32(bitmaps, 256 * 16);
    std::vector<Byte> rows = GlyphData(256, 16);
    bitmaps.insert(bitmaps.end(), rows.begin(), rows.end());
    for (int v : {0, 255, 0, 0, 0}) be16(encodings, v);
    for (int g = 0; g < 256; ++g) be16(encodings, g);
    const std::pair<std::uint32_t, std::vector<Byte>*> tables[] = {
        {1 << 2, &metrics}, {1 << 3, &bitmaps}, {1 << 5, &encodings}, {1 << 8, &accelerators}};
    std::vector<Byte> d = {0x01, 'f', 'c', 'p', 4, 0, 0, 0};
    std::uint32_t at = 8 + 4 * 16;
    auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<Byte>(v >> (8 * i)));
    };
    for (const auto& [type, data] : tables) {
        le32(type), le32(BigEndian | MsbFirst), le32(static_cast<std::uint32_t>(data->size() + 4));
        le32(at);
        at += static_cast<std::uint32_t>(data->size() + 4);
    }
    for (const auto& [type, data] : tables) {
        le32(BigEndian | MsbFirst);
        d.insert(d.end(), data->begin(), data->end());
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
    } cases[] = {{"two.psf.gz", Psf2Font(order), true},
                 {"one.psf", Psf1Font(order), false},
                 {"code-page.pcf", PcfFont({}), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleFont font;
        std::string reason;
        ASSERT_TRUE(LoadConsoleFont(Write(c.name, c.data, c.gzip), font, reason)) << reason;
        // Code c is glyph 255 - c (the Cyrillic letter took glyph 0); in the PCF glyph c.
        const bool pcf = std::string(c.name).ends_with(".pcf");
        for (int code : {1, 0x41, 0x84, 0xC4, 0xDB, 0xE1, 0xFE}) {
            int glyph = pcf ? code : 255 - code;
            EXPECT_EQ(font.Rows[code][0], glyph & 0xFF) << code;
            EXPECT_EQ(font.Rows[code][2], 0x5A) << code;
        }
        EXPECT_EQ(font.Rows[0][2], 0) << "code 0 is blank";
        if (!pcf) {
            EXPECT_EQ(font.Rows[0xFF][2], 0) << "the no-break space missing is fine";
        }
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
        // Glyphs of 8 bytes for 16 rows: the rows would be read past the end of the file.
        {Psf2Font(order, 16, 8), "beschädigt"},
        {PcfFont({.ascent = 12, .descent = 5}), "Zeichenhöhe 17 statt 16"},
        // Two heights whose sum overflows 32 bits, and a baseline outside the cell.
        {PcfFont({.ascent = 0x7FFFFFF0, .descent = 0x7FFFFFF0}), "statt 16"},
        {PcfFont({.ascent = 40, .descent = -24}), "beschädigt"},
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

TEST_F(WindowFontTest, APcfBearingOfACellOrMoreLeavesTheCellBlank) {
    for (std::int16_t left : {-3, 3, -8, 9, -300, 300}) {
        SCOPED_TRACE(left);
        ConsoleFont font;
        std::string reason;
        ASSERT_TRUE(
            LoadConsoleFont(Write("bearing.pcf", PcfFont({.left = left}), false), font, reason))
            << reason;
        const int expected = left <= -8 || left >= 8 ? 0
                             : left < 0              ? (0x5A << -left) & 0xFF
                                                     : 0x5A >> left;
        EXPECT_EQ(font.Rows[0x41][2], expected);
    }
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
