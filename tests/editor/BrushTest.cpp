// The three brushes: what each paints where, the Shift keys read on every pass, the end by
// Esc or Alt, and the palette and saving from inside a brush.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "editor/Brushes.h"
#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "tests/editor/BrushScreens.h"
#include "ui/Screen.h"

namespace {

constexpr Byte Smiley = 0x01;

class BrushTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    // Page 1 with "abcdefgh" in 0x07 from (10,5); the cursor on the a; DrawAttr 0x1E.
    void Fresh(Byte textAttr = 0x07) {
        backend = &FreshHeadless();
        InitProgramState();
        AddPage();
        ShowPage(1);
        for (int i = 0; i < 8; ++i) WriteCell(10 + i, 5, 'a' + i, textAttr);
        DrawAttr = 0x1E;
        State.CursorCol = 10;
        State.CursorRow = 5;
    }
    void Moves(Byte scan, int times) {
        for (int i = 0; i < times; ++i) backend->Ext(scan);
    }
    // Runs a brush that the script ends (by Esc or Alt).
    void Run(const std::function<void()>& brush) {
        ASSERT_FALSE(RunUntilHalt(brush).has_value()) << "the brush did not end";
        EXPECT_EQ(CursorStartLine(), 5) << "the editing cursor is back";
    }
    HeadlessBackend* backend = nullptr;
};

TEST_F(BrushTest, CharBrushPaintsTheStartCellAtOnce) {
    backend->Key(KeyEsc, 500);
    Run([] { CharBrush(Smiley); });
    ASSERT_EQ(backend->seenAtKey.size(), 1u);
    EXPECT_EQ(ChOf(backend->seenAtKey[0], 10, 5), Smiley) << "painted before any key";
    EXPECT_EQ(AttrOf(backend->seenAtKey[0], 10, 5), 0x1E);
    EXPECT_EQ(RowText(5, 10, 3), "☺bc"_cp.str());
    EXPECT_FALSE(State.ProjectSaved);
}

TEST_F(BrushTest, CharBrushFollowsTheShiftKeysOnEveryPass) {
    // The start cell is painted at once; a tenth of a second later the Shift key goes down,
    // three steps to the right follow, then it is released, then Esc.
    struct Case {
        const char* what;
        Modifier held;
        std::string row;
        Byte attrs[5];
    } cases[] = {
        {"nothing held paints every cell", Modifier(0), "☺☺☺☺e"_cp, {0x1E, 0x1E, 0x1E, 0x1E, 0x07}},
        {"left Shift lifts the brush", ModLeftShift, "☺bc☺e"_cp, {0x1E, 0x07, 0x07, 0x1E, 0x07}},
        {"right Shift paints blanks, also where it stands",
         ModRightShift,
         "   ☺e"_cp,
         {0x1E, 0x1E, 0x1E, 0x1E, 0x07}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        if (c.held) backend->Press(c.held, 100);
        for (int i = 0; i < 3; ++i) backend->Ext(Scan::Right, 200 + 100 * i);
        if (c.held) backend->Release(c.held, 500);
        backend->Key(KeyEsc, 600);
        Run([] { CharBrush(Smiley); });
        EXPECT_EQ(RowText(5, 10, 5), c.row);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(AttrAt(10 + i, 5), c.attrs[i]) << i;
        EXPECT_EQ(State.CursorCol, 13);
    }
}

TEST_F(BrushTest, KeepBackgroundTakesOnlyTheForeground) {
    // Blinking cyan on red; the brushes bring yellow and keep the rest.
    Fresh(0xC3);
    State.KeepBackground = 1;
    backend->Ext(Scan::Right).Key(KeyEsc);
    Run([] { CharBrush(Smiley); });
    EXPECT_EQ(CharAt(10, 5), Smiley);
    EXPECT_EQ(AttrAt(10, 5), 0xCE);
    EXPECT_EQ(AttrAt(11, 5), 0xCE);

    Fresh(0xC3);
    State.KeepBackground = 1;
    backend->Ext(Scan::Right).Key(KeyEsc);
    Run([] { ColourBrush(ColourMode); });
    EXPECT_EQ(CharAt(10, 5), 'a');
    EXPECT_EQ(AttrAt(10, 5), 0xCE);
    EXPECT_EQ(AttrAt(11, 5), 0xC3);
}

TEST_F(BrushTest, ColourBrushColoursTheCellsItLeaves) {
    struct Case {
        const char* what;
        int mode;
        Byte before, after;
    } cases[] = {
        {"colour", ColourMode, 0x07, 0x1E},
        {"blink on", BlinkOnMode, 0x17, 0x97},
        {"blink off", BlinkOffMode, 0x97, 0x17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh(c.before);
        Moves(Scan::Right, 4);
        backend->Key(KeyEsc);
        Run([&] { ColourBrush(c.mode); });
        EXPECT_EQ(RowText(5, 10, 8), "abcdefgh") << "characters stay";
        for (int i = 0; i < 4; ++i) EXPECT_EQ(AttrAt(10 + i, 5), c.after) << i;
        EXPECT_EQ(AttrAt(14, 5), c.before) << "the cell under the cursor at the end";
        EXPECT_FALSE(State.ProjectSaved);
    }
}

TEST_F(BrushTest, ColourBrushIsLiftedByLeftShiftOnly) {
    // Each key a tenth of a second after the last, as a person presses them.
    backend->Press(ModLeftShift, 100).Ext(Scan::Right, 200).Release(ModLeftShift, 300);
    backend->Press(ModRightShift, 400).Ext(Scan::Right, 500).Release(ModRightShift, 600);
    backend->Key(KeyEsc, 700);
    Run([] { ColourBrush(BlinkOnMode); });
    EXPECT_EQ(AttrAt(10, 5), 0x07) << "left while left Shift was held";
    EXPECT_EQ(AttrAt(11, 5), 0x87) << "right Shift has no effect on colours";
    EXPECT_EQ(CharAt(11, 5), 'b');
}

TEST_F(BrushTest, ColourBrushAtTheEdgeColoursTheCellItStandsOn) {
    WriteCell(80, 5, 'z', 0x07);
    State.CursorCol = 80;
    backend->Ext(Scan::Right).Key(KeyEsc);
    Run([] { ColourBrush(ColourMode); });
    EXPECT_EQ(State.CursorCol, 80);
    EXPECT_EQ(AttrAt(80, 5), 0x1E);
}

TEST_F(BrushTest, LineBrushTurnsCornersByItsDirections) {
    struct Cell {
        int col, row;
        const char* ch;  // UTF-8
    };
    struct Case {
        const char* what;
        int style;
        int startCol, startRow;
        std::vector<Byte> moves;
        std::vector<Cell> cells;
        int endCol, endRow;
    } cases[] = {
        {"right, right, down, down",
         SingleLines,
         10,
         5,
         {Scan::Right, Scan::Right, Scan::Down, Scan::Down},
         {{10, 5, "─"}, {11, 5, "─"}, {12, 5, "┐"}, {12, 6, "│"}, {12, 7, " "}},
         12,
         7},
        {"double up, then left",
         DoubleLines,
         10,
         5,
         {Scan::Up, Scan::Left},
         {{10, 5, "║"}, {10, 4, "╗"}, {9, 4, " "}},
         9,
         4},
        {"up in row 1, then right",
         SingleLines,
         10,
         1,
         {Scan::Up, Scan::Right},
         {{10, 1, "┌"}, {11, 1, " "}},
         11,
         1},
        {"double up in row 1, then right",
         DoubleLines,
         10,
         1,
         {Scan::Up, Scan::Right},
         {{10, 1, "╔"}},
         11,
         1},
        {"reversing draws straight",
         SingleLines,
         10,
         5,
         {Scan::Right, Scan::Left},
         {{10, 5, "─"}, {11, 5, "─"}},
         10,
         5},
        {"down then left and up",
         DoubleLines,
         10,
         5,
         {Scan::Down, Scan::Left, Scan::Up},
         {{10, 5, "║"}, {10, 6, "╝"}, {9, 6, "╚"}},
         9,
         5},
        {"left then down",
         SingleLines,
         10,
         5,
         {Scan::Left, Scan::Down},
         {{10, 5, "─"}, {9, 5, "┌"}},
         9,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        State.CursorCol = static_cast<std::int16_t>(c.startCol);
        State.CursorRow = static_cast<std::int16_t>(c.startRow);
        for (Byte m : c.moves) backend->Ext(m);
        backend->Key(KeyEsc);
        Run([&] { LineBrush(c.style); });
        for (const Cell& cell : c.cells) {
            std::string expected = cp437::FromUtf8(cell.ch);
            EXPECT_EQ(CharAt(cell.col, cell.row), static_cast<Byte>(expected[0]))
                << cell.col << "," << cell.row;
            if (expected != " ") {
                EXPECT_EQ(AttrAt(cell.col, cell.row), 0x1E);
            }
        }
        EXPECT_EQ(State.CursorCol, c.endCol);
        EXPECT_EQ(State.CursorRow, c.endRow);
    }
}

TEST_F(BrushTest, LineBrushShiftKeysChangeThePaintNotTheDirection) {
    // Lifted for the step to the right: nothing drawn, yet the next step down turns.
    backend->Press(ModLeftShift, 100).Ext(Scan::Right, 200).Release(ModLeftShift, 300);
    backend->Ext(Scan::Down, 400);
    // Erasing for one step down.
    backend->Press(ModRightShift, 500).Ext(Scan::Down, 600).Release(ModRightShift, 700);
    backend->Key(KeyEsc, 800);
    Run([] { LineBrush(SingleLines); });
    EXPECT_EQ(CharAt(10, 5), 'a');
    EXPECT_EQ(CharAt(11, 5), 0xBF) << "┐";
    EXPECT_EQ(CharAt(11, 6), ' ');
    EXPECT_EQ(AttrAt(11, 6), 0x1E);
    EXPECT_EQ(State.CursorRow, 7);
}

TEST_F(BrushTest, OtherKeysDoNothingInsideABrush) {
    ScreenImage page = TextScreen();
    backend->Keys("xy").Key(KeyEnter).Key(KeyBackspace).Ext(Scan::F9).Ext(Scan::Home);
    backend->Key(KeyEsc);
    Run([] { LineBrush(SingleLines); });
    EXPECT_EQ(TextScreen(), page);
    EXPECT_EQ(State.CursorCol, 10);
    EXPECT_TRUE(State.ProjectSaved);
}

TEST_F(BrushTest, AltHeldEndsEveryBrush) {
    const std::function<void()> brushes[] = {
        [] { CharBrush(Smiley); }, [] { ColourBrush(ColourMode); }, [] { LineBrush(DoubleLines); }};
    for (const auto& brush : brushes) {
        Fresh();
        backend->Ext(Scan::Right).Press(ModAlt, 200);
        Run(brush);
        EXPECT_EQ(State.CursorCol, 11);
        EXPECT_TRUE(backend->alt) << "still held: the main loop opens the menu next";
    }
}

TEST_F(BrushTest, F4OpensThePaletteAndTheBrushGoesOnInTheNewColour) {
    // In the palette: one to the right (yellow to white), Enter.
    backend->Ext(Scan::F4).Ext(Scan::Right).Key(KeyEnter).Ext(Scan::Right);
    EXPECT_EQ(RunUntilHalt([] { CharBrush('X'); }), HeadlessBackend::ScriptEndedCode);
    EXPECT_TRUE(Contains(backend->seenAtKey.at(1), " Farbpalette "));
    EXPECT_EQ(DrawAttr, 0x1F);
    EXPECT_EQ(AttrAt(10, 5), 0x1F) << "painted again on the pass after the palette";
    EXPECT_EQ(CharAt(11, 5), 'X');
    EXPECT_EQ(AttrAt(11, 5), 0x1F);
    // Still inside the brush when the script ran out: the full block again.
    EXPECT_EQ(CursorStartLine(), 0);
    EXPECT_EQ(CursorEndLine(), 7);
}

TEST_F(BrushTest, F1SavesTheProjectAndTheLineGoesOn) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brush-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    State.ProjectFileName = (dir / "BILD.ZOK").string();
    backend->Ext(Scan::Right).Ext(Scan::F1).Ext(Scan::Down).Key(KeyEsc);
    Run([] { LineBrush(SingleLines); });
    std::ifstream file(dir / "BILD.ZOK", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_EQ(bytes.size(), PageLayout::Size);
    EXPECT_EQ(static_cast<Byte>(bytes[PageLayout::Screen + CellOffset(10, 5)]), 0xC4)
        << "the page was stored and saved with the first piece";
    EXPECT_EQ(CharAt(11, 5), 0xBF) << "the direction survived the save";
    EXPECT_FALSE(State.ProjectSaved) << "painted again after the save";
    std::filesystem::remove_all(dir);
}

}  // namespace
