// The colour palette: where the marker starts, how it moves and stops, the same-colour
// question, and the two page commands.
#include <gtest/gtest.h>

#include "editor/ColourPalette.h"
#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "tests/editor/BrushScreens.h"
#include "ui/Screen.h"

namespace {

class ColourPaletteTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    void Fresh() {
        backend = &FreshHeadless();
        InitProgramState();
        AddPage();
        ShowPage(1);
    }
    // Runs the palette from the given choice; the scripted keys must end it.
    void RunPalette(Byte drawAttr, bool keep) {
        DrawAttr = drawAttr;
        State.KeepBackground = keep;
        before = TextScreen();
        ASSERT_FALSE(RunUntilHalt(ColourPalette).has_value());
        EXPECT_EQ(TextScreen(), before) << "the page under the palette is restored";
    }
    HeadlessBackend* backend = nullptr;
    ScreenImage before{};
};

// Interior position (x, y) of the palette window on the screen.
constexpr int NameCol = 20 + 18;
constexpr int FgNameRow = 1 + 20, BgNameRow = 1 + 21;

TEST_F(ColourPaletteTest, DrawsTheGridTheTextsAndTheTitle) {
    backend->Key(KeyEsc);
    RunPalette(0x07, false);
    const ScreenImage& s = backend->seenAtKey.at(0);
    EXPECT_EQ(TextOf(s, 33, 1, 13), " Farbpalette ");
    EXPECT_EQ(ChOf(s, 23, 3), ' ');
    EXPECT_EQ(AttrOf(s, 23, 3), 0x00);
    EXPECT_EQ(ChOf(s, 24, 5), 0x02);  // background 1, foreground 0
    EXPECT_EQ(AttrOf(s, 24, 5), 0x10);
    EXPECT_EQ(ChOf(s, 55, 17), ' ');  // background 7, foreground 15
    EXPECT_EQ(AttrOf(s, 55, 17), 0x7F);
    for (int c = 23; c <= 55; ++c) {  // the "nicht ändern" row looks like background 0
        EXPECT_EQ(ChOf(s, c, 19), ChOf(s, c, 3)) << c;
        EXPECT_EQ(AttrOf(s, c, 19), AttrOf(s, c, 3)) << c;
    }
    EXPECT_EQ(TextOf(s, 23, 21, 14), "Zeichenfarbe :");
    EXPECT_EQ(TextOf(s, 23, 22, 14), "Hintergrund  :");
    EXPECT_EQ(TextOf(s, 22, 24, 35), "Abbruch [Esc]          Weiter [<─┘]"_cp.str());
}

TEST_F(ColourPaletteTest, StartsOnTheDrawingAttributeAndEnterTakesIt) {
    struct Case {
        Byte drawAttr;
        bool keep;
        int markerCol;
        int downArrowRow;  // the ↑ stands two rows lower, around the chosen ☻
        const char* fgName;
        const char* bgName;
        Byte afterEnter;
    } cases[] = {
        {0x1E, false, 52, 4, "Gelb         ", "Blau         ", 0x1E},
        {0x9E, false, 52, 4, "Gelb         ", "Blau         ", 0x1E},  // blink cleared
        {0xC5, true, 34, 18, "Magenta      ", "nicht ändern ", 0x45},  // background kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.drawAttr) << " keep " << c.keep);
        Fresh();
        backend->Key(KeyEnter);
        RunPalette(c.drawAttr, c.keep);
        const ScreenImage& s = backend->seenAtKey.at(0);
        EXPECT_EQ(ChOf(s, c.markerCol, c.downArrowRow), 0x19);
        EXPECT_EQ(AttrOf(s, c.markerCol, c.downArrowRow), 0x70);
        EXPECT_EQ(ChOf(s, c.markerCol, c.downArrowRow + 1), 0x02);
        EXPECT_EQ(ChOf(s, c.markerCol, c.downArrowRow + 2), 0x18);
        EXPECT_EQ(TextOf(s, NameCol, FgNameRow, 13), cp437::FromUtf8(c.fgName));
        EXPECT_EQ(TextOf(s, NameCol, BgNameRow, 13), cp437::FromUtf8(c.bgName));
        EXPECT_EQ(DrawAttr, c.afterEnter);
        EXPECT_EQ(State.KeepBackground, c.keep);
    }
}

TEST_F(ColourPaletteTest, MarkerMovesAndStopsAtTheEdges) {
    struct Case {
        const char* what;
        Byte scan;
        int times;
        Byte afterEnter;
        bool keepAfter;
    } cases[] = {
        {"Left stops at black", Scan::Left, 20, 0x10, false},
        {"Right stops at white", Scan::Right, 20, 0x1F, false},
        {"Up stops at background 0", Scan::Up, 5, 0x0E, false},
        {"Down stops on nicht ändern", Scan::Down, 12, 0x1E, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        for (int i = 0; i < c.times; ++i) backend->Ext(c.scan);
        backend->Key(KeyEnter);
        RunPalette(0x1E, false);
        EXPECT_EQ(DrawAttr, c.afterEnter);
        EXPECT_EQ(State.KeepBackground, c.keepAfter);
    }
}

TEST_F(ColourPaletteTest, MovingHidesTheOldMarkerAndNamesTheNewChoice) {
    backend->Ext(Scan::Right).Ext(Scan::Down).Key(KeyEsc);
    RunPalette(0x1E, false);
    const ScreenImage& s = backend->seenAtKey.at(2);  // at the Esc: fg 15, bg 2
    EXPECT_EQ(ChOf(s, 52, 4), ' ');
    EXPECT_EQ(ChOf(s, 52, 6), ' ');
    EXPECT_EQ(AttrOf(s, 52, 6), 0x70);
    EXPECT_EQ(ChOf(s, 54, 6), 0x19);
    EXPECT_EQ(ChOf(s, 54, 8), 0x18);
    EXPECT_EQ(TextOf(s, NameCol, FgNameRow, 13), "Weiß         "_cp.str());
    EXPECT_EQ(TextOf(s, NameCol, BgNameRow, 13), "Grün         "_cp.str());
    EXPECT_EQ(DrawAttr, 0x1E) << "Esc changes nothing";
    EXPECT_FALSE(State.KeepBackground);
}

TEST_F(ColourPaletteTest, EscLeavesTheKeepBackgroundChoice) {
    backend->Ext(Scan::Up).Ext(Scan::Left).Key(KeyEsc);
    RunPalette(0x9E, true);
    EXPECT_EQ(DrawAttr, 0x9E);
    EXPECT_TRUE(State.KeepBackground);
}

TEST_F(ColourPaletteTest, SameColourForCharacterAndBackgroundIsQuestioned) {
    const std::string question = "Die Farbe stimmt mit der Hintergrundfarbe überein!."_cp;
    struct Case {
        const char* what;
        Byte start;
        std::vector<int> keys;  // negative: an extended key
        Byte afterEnter;
        std::size_t questionAtKey;  // the key read while the question shows, or none
    } cases[] = {
        {"Enter accepts red on red", 0x44, {KeyEnter, KeyEnter}, 0x44, 1},
        {"Esc keeps the palette open", 0x44, {KeyEnter, KeyEsc, -Scan::Right, KeyEnter}, 0x45, 1},
        {"light red on red asks nothing", 0x4C, {KeyEnter}, 0x4C, 99},
        {"the keep row never asks",
         0x00,
         {-Scan::Down, -Scan::Down, -Scan::Down, -Scan::Down, -Scan::Down, -Scan::Down, -Scan::Down,
          -Scan::Down, KeyEnter},
         0x00,
         99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        for (int k : c.keys) k < 0 ? backend->Ext(static_cast<Byte>(-k)) : backend->Key(k);
        RunPalette(c.start, false);
        EXPECT_EQ(DrawAttr, c.afterEnter);
        ASSERT_EQ(backend->seenAtKey.size(), c.keys.size()) << "every key was read by the palette";
        for (std::size_t i = 0; i < backend->seenAtKey.size(); ++i)
            EXPECT_EQ(Contains(backend->seenAtKey[i], question), i == c.questionAtKey) << i;
        if (c.questionAtKey == 1 && c.keys.size() > 2) {
            // After the Esc the palette is back: its marker, no question, hidden cursor.
            EXPECT_EQ(ChOf(backend->seenAtKey[2], 24 + 8, 2 * 4 + 2), 0x19);
        }
    }
}

TEST_F(ColourPaletteTest, ClearPageOnlyAfterYes) {
    DrawAttr = 0x1E;
    State.PageAttr = 7;
    backend->Key(KeyEsc);
    ScreenImage page = TextScreen();
    RunUntilHalt(ClearPage);
    EXPECT_EQ(TextScreen(), page);
    EXPECT_TRUE(State.ProjectSaved) << "Esc leaves the project saved";
    EXPECT_EQ(State.PageAttr, 7);

    backend->Key(KeyEnter);
    RunUntilHalt(ClearPage);
    EXPECT_TRUE(Contains(backend->seenAtKey.back(),
                         "Soll die Seite mit der Hintergrundfarbe gelöscht werden?"_cp));
    for (int r = 1; r <= ScreenRows; ++r)
        for (int col = 1; col <= ScreenCols; ++col) {
            ASSERT_EQ(CharAt(col, r), ' ') << col << "," << r;
            ASSERT_EQ(AttrAt(col, r), 0x1E) << col << "," << r;
        }
    EXPECT_EQ(State.PageAttr, 0x1E);
    EXPECT_FALSE(State.ProjectSaved);
}

TEST_F(ColourPaletteTest, RecolourPageKeepsEveryCharacter) {
    DrawAttr = 0x4F;
    WriteCell(40, 12, 'x', 0x9A);
    ScreenImage page = TextScreen();
    backend->Key(KeyEsc);
    RunUntilHalt(RecolourPage);
    EXPECT_EQ(TextScreen(), page);
    EXPECT_EQ(State.PageAttr, 7);
    EXPECT_TRUE(State.ProjectSaved) << "Esc leaves the project saved";

    backend->Key(KeyEnter);
    RunUntilHalt(RecolourPage);
    EXPECT_TRUE(
        Contains(backend->seenAtKey.back(),
                 "Soll die Seite mit der Zeichen- u. Hintergrundfarbe eingefärbt werden?"_cp));
    for (int r = 1; r <= ScreenRows; ++r)
        for (int col = 1; col <= ScreenCols; ++col) {
            ASSERT_EQ(CharAt(col, r), page[CellOffset(col, r)]) << col << "," << r;
            ASSERT_EQ(AttrAt(col, r), 0x4F) << col << "," << r;
        }
    EXPECT_EQ(RowText(1, 1, 3), "001");
    EXPECT_EQ(CharAt(40, 12), 'x');
    EXPECT_EQ(State.PageAttr, 0x4F);
    EXPECT_FALSE(State.ProjectSaved) << "the recoloured page must not be lost at the end";
}

}  // namespace
