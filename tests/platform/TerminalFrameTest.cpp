// The frame writer's output replayed in a terminal emulator (libvterm) shows the page:
// glyphs, colours, blink and cursor, with only changed cells written.
#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <random>
#include <string>

#include "platform/Cp437.h"
#include "platform/terminal/TerminalFrame.h"

namespace {

constexpr int TermCols = 100, TermRows = 30;

// A terminal of 100x30 cells that takes our output.
class Emulator {
  public:
    Emulator() : vt_(vterm_new(TermRows, TermCols), vterm_free) {
        vterm_set_utf8(vt_.get(), 1);
        screen_ = vterm_obtain_screen(vt_.get());
        vterm_screen_reset(screen_, 1);
    }
    void Feed(const std::string& bytes) {
        vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    }
    VTermScreenCell Cell(int col, int row) const {  // 1-based terminal position
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
        return cell;
    }
    std::pair<int, int> Cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
        return {pos.col + 1, pos.row + 1};
    }

  private:
    std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
    VTermScreen* screen_ = nullptr;
};

FrameWriter CentredWriter(ColourDepth depth) {
    FrameWriter w;
    w.depth = depth;
    w.termCols = TermCols;
    w.termRows = TermRows;
    w.originCol = 11;
    w.originRow = 3;
    return w;
}

unsigned Rgb(const VTermColor& c) {
    return static_cast<unsigned>(c.rgb.red) << 16 | static_cast<unsigned>(c.rgb.green) << 8 |
           c.rgb.blue;
}

// Every page cell as the emulator shows it, against the screen image.
void ExpectShown(const Emulator& e, const FrameWriter& w, const ScreenImage& screen) {
    int wrong = 0;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int col = 1; col <= ScreenCols; ++col) {
            int at = CellOffset(col, row);
            Byte ch = screen[at], attr = screen[at + 1];
            VTermScreenCell cell = e.Cell(w.originCol + col - 1, w.originRow + row - 1);
            char32_t glyph = cp437::Glyphs[ch];
            bool charOk = cell.chars[0] == glyph || (glyph == ' ' && cell.chars[0] == 0);
            bool colourOk = false;
            int fg = attr & 15, bg = (attr >> 4) & 7;
            // With the VGA colours in the terminal's palette the 16 colour numbers are exact.
            switch (w.vgaPalette ? ColourDepth::Colours16 : w.depth) {
                case ColourDepth::Truecolor:
                    colourOk = VTERM_COLOR_IS_RGB(&cell.fg) && Rgb(cell.fg) == VgaColours[fg] &&
                               VTERM_COLOR_IS_RGB(&cell.bg) && Rgb(cell.bg) == VgaColours[bg];
                    break;
                case ColourDepth::Colours256:
                    colourOk = VTERM_COLOR_IS_INDEXED(&cell.fg) &&
                               cell.fg.indexed.idx == NearestXterm256(VgaColours[fg]) &&
                               VTERM_COLOR_IS_INDEXED(&cell.bg) &&
                               cell.bg.indexed.idx == NearestXterm256(VgaColours[bg]);
                    break;
                case ColourDepth::Colours16: {
                    auto ansi = [](int v) { return ((v & 1) << 2) | (v & 2) | ((v & 4) >> 2); };
                    colourOk = VTERM_COLOR_IS_INDEXED(&cell.fg) &&
                               cell.fg.indexed.idx == ansi(fg & 7) + (fg & 8) &&
                               VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == ansi(bg);
                    break;
                }
            }
            bool blinkOk = cell.attrs.blink == ((attr & 0x80) != 0);
            if ((!charOk || !colourOk || !blinkOk) && ++wrong <= 5)
                ADD_FAILURE() << "cell " << col << "," << row << " code " << int(ch) << " attr "
                              << int(attr) << ": char " << charOk << " colour " << colourOk
                              << " blink " << blinkOk;
        }
    }
    EXPECT_EQ(wrong, 0);
}

ScreenImage RandomScreen(std::mt19937& rng) {
    ScreenImage s{};
    for (auto& b : s) b = static_cast<Byte>(rng());
    return s;
}

TEST(TerminalFrame, FramesReplayedInATerminalShowThePageInEachColourDepth) {
    for (auto [depth, vgaPalette] : {std::pair{ColourDepth::Truecolor, false},
                                     {ColourDepth::Colours256, false},
                                     {ColourDepth::Colours16, false},
                                     {ColourDepth::Truecolor, true}}) {
        SCOPED_TRACE(static_cast<int>(depth) * 2 + vgaPalette);
        std::mt19937 rng(7);
        Emulator e;
        FrameWriter w = CentredWriter(depth);
        w.vgaPalette = vgaPalette;
        ScreenImage screen = RandomScreen(rng);
        CursorState cursor{5, 7, 6, 7};
        e.Feed(RenderFrame(w, screen, cursor));
        ExpectShown(e, w, screen);
        EXPECT_EQ(e.Cursor(), std::make_pair(w.originCol + 4, w.originRow + 6));
        // Frames with a few changed cells each, some next to each other.
        for (int frame = 0; frame < 20; ++frame) {
            for (int k = 0; k < 12; ++k) {
                std::size_t at = (rng() % 2000) * 2;
                screen[at] = static_cast<Byte>(rng());
                screen[at + 1] = static_cast<Byte>(rng());
                if (k % 3 == 0 && at + 3 < screen.size()) screen[at + 2] = static_cast<Byte>(rng());
            }
            cursor.col = 1 + static_cast<int>(rng() % 80);
            cursor.row = 1 + static_cast<int>(rng() % 25);
            e.Feed(RenderFrame(w, screen, cursor));
        }
        ExpectShown(e, w, screen);
        EXPECT_EQ(e.Cursor(),
                  std::make_pair(w.originCol + cursor.col - 1, w.originRow + cursor.row - 1));
        // Outside the page nothing was written.
        EXPECT_EQ(e.Cell(w.originCol - 1, w.originRow + 3).chars[0], 0u);
        EXPECT_EQ(e.Cell(w.originCol + 80, w.originRow + 3).chars[0], 0u);
    }
}

TEST(TerminalFrame, NoPageByteReachesTheTerminalAsAControlCharacter) {
    FrameWriter w = CentredWriter(ColourDepth::Truecolor);
    ScreenImage screen{};
    for (int i = 0; i < 2000; ++i) {
        screen[i * 2] = static_cast<Byte>(i & 0xFF);
        screen[i * 2 + 1] = 0x07;
    }
    std::string out = RenderFrame(w, screen, {1, 1, 6, 7});
    // With the escape sequences and the moves (backspace, carriage return, line feed) taken
    // out, what remains is the glyph text of the codes.
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\b' || out[i] == '\r' || out[i] == '\n') continue;
        if (out[i] != '\x1b') {
            text += out[i];
            continue;
        }
        ASSERT_EQ(out[i + 1], '[');
        i += 2;
        while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
    }
    std::string expected;
    for (int i = 0; i < 2000; ++i) cp437::AppendUtf8(expected, cp437::Glyphs[i & 0xFF]);
    EXPECT_EQ(text, expected);
    for (char c : text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
}

TEST(TerminalFrame, OnlyChangedCellsAreWritten) {
    FrameWriter w = CentredWriter(ColourDepth::Truecolor);
    ScreenImage screen{};
    for (int i = 0; i < 2000; ++i) screen[i * 2] = ' ', screen[i * 2 + 1] = 0x1E;
    CursorState cursor{10, 5, 6, 7};
    RenderFrame(w, screen, cursor);
    EXPECT_EQ(RenderFrame(w, screen, cursor), "");  // nothing changed, nothing written

    // One cell in the attribute in force: its place, its glyph, the cursor back.
    screen[CellOffset(30, 12)] = 0x01;
    std::string one = RenderFrame(w, screen, cursor);
    EXPECT_EQ(one, "\x1b[14;40H\xe2\x98\xba\x1b[7;20H");
    EXPECT_LT(one.size(), 40u);

    // Typing at the cursor: the glyph goes where the terminal cursor already is.
    screen[CellOffset(10, 5)] = 'a';
    cursor.col = 11;
    EXPECT_EQ(RenderFrame(w, screen, cursor), "a");

    // Another colour: only what differs from the pen in force, then back.
    screen[CellOffset(12, 5) + 1] = 0x1C;  // light red on blue
    EXPECT_EQ(RenderFrame(w, screen, cursor), "\x1b[C\x1b[38;2;255;85;85m \b\b");

    // Cells close together go in one run; far apart, each gets its own move.
    screen[CellOffset(1, 20)] = 'x';
    screen[CellOffset(4, 20)] = 'y';
    screen[CellOffset(70, 20)] = 'z';
    std::string runs = RenderFrame(w, screen, cursor);
    EXPECT_NE(runs.find("x  y"), std::string::npos);
    EXPECT_EQ(runs.find("y", runs.find("x  y") + 4), std::string::npos);
    EXPECT_NE(runs.find("\x1b[65Cz"), std::string::npos);
}

// Every move takes the shortest of the ways there: a few backspaces or line feeds, a move
// by rows and columns, one to a column or a row, or the absolute position.
TEST(TerminalFrame, MovesAreTheShortestWayToTheNextChangedCell) {
    struct Case {
        int fromCol, fromRow, col, row;  // page cells: the cursor, the changed cell
        const char* move;                // the bytes before the cell's glyph, page centred
        const char* plainMove;           // ... page at the terminal's top left
    } cases[] = {
        {10, 5, 12, 5, "\x1b[2C", "\x1b[2C"},
        {10, 5, 8, 5, "\b\b", "\b\b"},
        {10, 5, 6, 5, "\x1b[4D", "\x1b[4D"},
        {30, 5, 10, 5, "\x1b[20D", "\x1b[20D"},
        {10, 5, 10, 7, "\n\n", "\n\n"},
        {10, 9, 10, 5, "\x1b[4A", "\x1b[4A"},
        {10, 5, 11, 6, "\n\x1b[C", "\n\x1b[C"},
        {10, 5, 70, 20, "\x1b[22;80H", "\x1b[20;70H"},
        {60, 5, 1, 5, "\x1b[59D", "\r"},
        {10, 20, 40, 3, "\x1b[5;50H", "\x1b[3;40H"},
        {12, 24, 11, 3, "\x1b[5d\b", "\x1b[3d\b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        for (bool centred : {true, false}) {
            FrameWriter w = CentredWriter(ColourDepth::Truecolor);
            if (!centred) w.originCol = w.originRow = 1;
            ScreenImage screen{};
            for (int i = 0; i < 2000; ++i) screen[i * 2] = ' ', screen[i * 2 + 1] = 0x1E;
            Emulator e;
            CursorState cursor{c.fromCol, c.fromRow, 6, 7};
            e.Feed(RenderFrame(w, screen, cursor));
            screen[CellOffset(c.col, c.row)] = 'x';
            cursor.start = 3, cursor.end = 0;  // hidden now: the cell is all there is to write
            std::string out = RenderFrame(w, screen, cursor);
            const std::string hide = "\x1b[?25l";
            EXPECT_EQ(out, (centred ? c.move : c.plainMove) + ("x" + hide));
            e.Feed(out);
            ExpectShown(e, w, screen);
        }
    }
}

// A colour change writes only the colour that changed; the bytes per cell, in truecolor,
// for the changes of a colour brush and of a single far cell.
TEST(TerminalFrame, AColourChangeWritesOnlyWhatChanged) {
    FrameWriter w = CentredWriter(ColourDepth::Truecolor);
    ScreenImage screen{};
    for (int i = 0; i < 2000; ++i) screen[i * 2] = 'a', screen[i * 2 + 1] = 0x1F;
    CursorState cursor{10, 5, 6, 7};
    Emulator e;
    auto frame = [&] {
        std::string out = RenderFrame(w, screen, cursor);
        e.Feed(out);
        return out;
    };
    frame();
    // The brush colours the cell under the cursor and moves on to the next one.
    screen[CellOffset(10, 5) + 1] = 0x1E;
    cursor.col = 11;
    EXPECT_EQ(frame(), "\x1b[38;2;255;255;85ma");
    screen[CellOffset(11, 5) + 1] = 0x1E;
    cursor.col = 10;
    EXPECT_EQ(frame(), "a\b\b");  // the pen is already yellow
    screen[CellOffset(10, 5) + 1] = 0x4E;
    EXPECT_EQ(frame(), "\x1b[48;2;170;0;0ma\b");
    // A far cell in two new colours, the cursor elsewhere: the colours, the glyph, a move
    // there and one back.
    screen[CellOffset(40, 12) + 1] = 0x2A;
    EXPECT_EQ(frame(), "\x1b[14;50H\x1b[38;2;85;255;85;48;2;0;170;0ma\x1b[7;20H");
    ExpectShown(e, w, screen);
    EXPECT_EQ(e.Cursor(), std::make_pair(20, 7));
    // The same where the terminal's 16 colours are the VGA ones: 24 bytes instead of 47.
    w.vgaPalette = true;
    screen[CellOffset(40, 12) + 1] = 0x4E;
    EXPECT_EQ(frame(), "\x1b[14;50H\x1b[93;41ma\x1b[7;20H");
    VTermScreenCell cell = e.Cell(50, 14);
    EXPECT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == 11);
    EXPECT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg) && cell.bg.indexed.idx == 1);
}

TEST(TerminalFrame, CursorShapeVisibilityAndBlink) {
    FrameWriter w = CentredWriter(ColourDepth::Colours16);
    ScreenImage screen{};
    for (int i = 0; i < 2000; ++i) screen[i * 2] = 'a', screen[i * 2 + 1] = 0x07;
    std::string first = RenderFrame(w, screen, {1, 1, 6, 7});
    EXPECT_NE(first.find("\x1b[3 q"), std::string::npos);  // underline
    EXPECT_NE(first.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(RenderFrame(w, screen, {1, 1, 0, 7}), "\x1b[1 q");   // full block
    EXPECT_EQ(RenderFrame(w, screen, {1, 1, 8, 7}), "\x1b[?25l");  // start > end: hidden
    EXPECT_EQ(RenderFrame(w, screen, {1, 1, 8, 7}), "");
    screen[CellOffset(2, 1) + 1] = 0x8E;  // blinking yellow
    screen[CellOffset(3, 1) + 1] = 0x0E;
    EXPECT_EQ(RenderFrame(w, screen, {1, 1, 8, 7}), "\x1b[C\x1b[93;5ma\x1b[25ma");

    FrameWriter console = CentredWriter(ColourDepth::Colours16);
    console.linuxCursor = true;
    EXPECT_NE(RenderFrame(console, screen, {1, 1, 0, 7}).find("\x1b[?6c"), std::string::npos);
}

TEST(TerminalFrame, TheNoticeOfATooSmallTerminalFitsItsWidth) {
    EXPECT_EQ(SmallTerminalNotice(200, 10),
              "Das Terminal ist zu klein: 80x25 Zeichen nötig, jetzt 200x10");
    EXPECT_EQ(SmallTerminalNotice(22, 10), "Das Terminal ist zu kl");
    EXPECT_EQ(SmallTerminalNotice(48, 24), "Das Terminal ist zu klein: 80x25 Zeichen nötig, ");
}

}  // namespace
