// The graphics frame as kitty graphics, sixel and block symbols, by the terminal's kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/Cp437.h"
#include "platform/pictures/TerminalPicture.h"

namespace {

struct TermInfo {
    explicit TermInfo(const char* term) {
        std::string var = std::string("TERM=") + term;
        char* env[] = {var.data(), nullptr};
        info = DetectPictureTerminal(env, form);
    }
    ~TermInfo() { ReleasePictureTerminal(info); }
    TermInfo(const TermInfo&) = delete;
    TermInfo& operator=(const TermInfo&) = delete;
    ChafaTermInfo* info;
    PictureForm form;
};

// Left half red, right half blue, in the adapter's colours after the registers.
std::unique_ptr<GraphicsState> TwoColourFrame() {
    auto g = std::make_unique<GraphicsState>();
    for (int i = 0; i < 16; ++i) g->PaletteRegisters[i] = static_cast<Byte>(i);
    g->ColourRegisters[4] = {63, 0, 0};
    g->ColourRegisters[9] = {0, 0, 63};
    for (int y = 0; y < GraphicsHeight; ++y)
        for (int x = 0; x < GraphicsWidth; ++x)
            g->Pixels[static_cast<std::size_t>(y) * GraphicsWidth + x] = x < 320 ? 4 : 9;
    return g;
}

const PictureArea SmallArea{8, 4, 8, 16};

TEST(TerminalPicture, TheFormFollowsTheTerminal) {
    EXPECT_EQ(TermInfo("xterm-kitty").form, PictureForm::Kitty);
    EXPECT_EQ(TermInfo("foot").form, PictureForm::Sixel);
    EXPECT_EQ(TermInfo("mlterm").form, PictureForm::Sixel);
    EXPECT_EQ(TermInfo("tmux-256color").form, PictureForm::Symbols);
    EXPECT_EQ(TermInfo("xterm-256color").form, PictureForm::Symbols);
    EXPECT_EQ(TermInfo("linux").form, PictureForm::Symbols);
}

// Sixels for a terminal whose environment names them (mlterm) and for one whose device
// attributes do (xterm as a VT340, described as a plain xterm): one image at the cursor,
// the cursor left beside it, never the display mode that puts it at the screen's corner.
TEST(TerminalPicture, SixelsAreDrawnAtTheCursorWithoutScrolling) {
    for (const char* term : {"mlterm", "xterm-256color"}) {
        SCOPED_TRACE(term);
        TermInfo t(term);
        auto g = TwoColourFrame();
        std::string out =
            RenderPicture(*g, PictureForm::Sixel, ColourDepth::Truecolor, t.info, SmallArea);
        ASSERT_EQ(out.rfind("\x1b[?8452h\x1bP", 0), 0u) << out.substr(0, 20);
        std::size_t q = out.find('q');
        ASSERT_NE(q, std::string::npos);
        EXPECT_EQ(out.find_first_not_of("0123456789;", 10), q);  // DCS Ps;Ps;Ps q
        EXPECT_NE(out.find(";2;100;0;0", q), std::string::npos);
        EXPECT_EQ(out.find("\x1bP", q), std::string::npos);  // one image
        EXPECT_EQ(out.find("\x1b[?80"), std::string::npos);
        EXPECT_EQ(out.substr(out.size() - 10), "\x1b\\\x1b[?8452l");
    }
}

TEST(TerminalPicture, KittyImageIsOneWellFormedTransferThatKeepsTheCursor) {
    TermInfo term("xterm-kitty");
    auto g = TwoColourFrame();
    std::string out =
        RenderPicture(*g, PictureForm::Kitty, ColourDepth::Truecolor, term.info, SmallArea);
    ASSERT_EQ(out.rfind("\x1b_G", 0), 0u);
    std::string first = out.substr(0, out.find("\x1b\\"));
    EXPECT_NE(first.find("C=1"), std::string::npos);
    EXPECT_NE(first.find("a=T"), std::string::npos);
    EXPECT_NE(first.find("c=8"), std::string::npos);  // placed over the whole area
    EXPECT_NE(first.find("r=4"), std::string::npos);
    // Every chunk is an APC string ended by ST; the last one says no more follow.
    std::size_t pos = 0, chunks = 0;
    std::string last;
    while (pos < out.size()) {
        ASSERT_EQ(out.compare(pos, 3, "\x1b_G"), 0) << "at " << pos;
        std::size_t end = out.find("\x1b\\", pos);
        ASSERT_NE(end, std::string::npos);
        last = out.substr(pos, end - pos);
        pos = end + 2;
        ++chunks;
    }
    EXPECT_GT(chunks, 1u);
    EXPECT_NE(last.find("m=0"), std::string::npos);
}

TEST(TerminalPicture, SixelImageIsOneDeviceControlStringWithTheFrameColours) {
    TermInfo term("foot");
    auto g = TwoColourFrame();
    std::string out =
        RenderPicture(*g, PictureForm::Sixel, ColourDepth::Truecolor, term.info, SmallArea);
    std::size_t start = out.find("\x1bP");
    ASSERT_NE(start, std::string::npos);
    std::size_t q = out.find('q', start);
    ASSERT_NE(q, std::string::npos);
    std::size_t end = out.find("\x1b\\", q);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(out.find("\x1bP", end), std::string::npos);  // one image
    // The picture's size in pixels, and its colours as sixel registers (percent RGB).
    std::string body = out.substr(q + 1, end - q - 1);
    // The whole area, 64x64 pixels, in bands of six pixel rows.
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(body.c_str(), "\"1;1;%d;%d", &width, &height), 2);
    EXPECT_EQ(width, 64);
    EXPECT_GT(height, 64 - 6);
    EXPECT_LE(height, 64);
    EXPECT_NE(body.find(";2;100;0;0"), std::string::npos);
    EXPECT_NE(body.find(";2;0;0;100"), std::string::npos);
    for (char c : body) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n');
}

// A terminal tells the size of its cells in pixels, and over SSH the visitor's client says
// what it likes: a picture of 65535 x 65535 pixels took a canvas of 17 GB (glib ended the
// program when it had no such memory). The image is no larger than a 3840x2160 screen
// shows the page; real cells keep their size.
TEST(TerminalPicture, AnImageIsNoLargerThanAScreenWhateverTheTerminalSaysOfItsCells) {
    struct Case {
        int cellWidth, cellHeight;
        int width, height;  // of the image; its height in whole bands of six rows
    } cases[] = {
        {65535 / 80, 65535 / 25, 3840, 2150},
        {0, -5, 80, 25},
        {12, 24, 960, 600},
    };
    TermInfo term("foot");
    auto g = TwoColourFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cellWidth) + "x" + std::to_string(c.cellHeight));
        std::string out = RenderPicture(*g, PictureForm::Sixel, ColourDepth::Truecolor, term.info,
                                        {80, 25, c.cellWidth, c.cellHeight});
        std::size_t q = out.find('q', out.find("\x1bP"));
        ASSERT_NE(q, std::string::npos);
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + q + 1, "\"1;1;%d;%d", &width, &height), 2);
        EXPECT_EQ(width, c.width);
        EXPECT_GT(height, c.height - 6);
        EXPECT_LE(height, c.height);
    }
}

TEST(TerminalPicture, SymbolsAreColouredBlocksInRows) {
    TermInfo term("tmux-256color");
    auto g = TwoColourFrame();
    std::string out =
        RenderPicture(*g, PictureForm::Symbols, ColourDepth::Truecolor, term.info, SmallArea);
    EXPECT_EQ(out.find("\x1b_G"), std::string::npos);
    EXPECT_EQ(out.find("\x1bP"), std::string::npos);
    EXPECT_NE(out.find("255;0;0"), std::string::npos);
    EXPECT_NE(out.find("0;0;255"), std::string::npos);
    // The left half red, the right half blue: the colours' bytes in their order.
    EXPECT_LT(out.find("255;0;0"), out.find("0;0;255"));
    // Four rows of eight cells: the text between the sequences is blocks and spaces.
    int rows = 1, cells = 0;
    for (std::size_t i = 0; i < out.size();) {
        if (out[i] == '\x1b') {
            while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E && out[i] != '[')) ++i;
            ++i;
            continue;
        }
        if (out[i] == '\n') {
            ++rows;
            ++i;
            continue;
        }
        cp437::Decoded d = cp437::DecodeUtf8(out.data(), i, out.size());
        ASSERT_GT(d.used, 0u);
        EXPECT_TRUE(d.cp == ' ' || (d.cp >= 0x2580 && d.cp <= 0x259F))
            << std::hex << static_cast<unsigned>(d.cp);
        ++cells;
        i += d.used;
    }
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(cells, 32);
}

}  // namespace
