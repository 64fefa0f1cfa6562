// The character picker: the grid, the 3x3 highlight, the position kept between openings,
// and 0 and 255 handed out as blanks.
#include <gtest/gtest.h>

#include "editor/CharPicker.h"
#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "tests/editor/BrushScreens.h"
#include "ui/Screen.h"

namespace {

class CharPickerTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }
    void Fresh() {
        backend = &FreshHeadless();
        InitProgramState();
        InitCharPicker();
        AddPage();
        ShowPage(1);
    }
    // Opens the picker; the scripted keys must close it.
    bool Pick(std::string_view title = " Zeichen ") {
        ScreenImage page = TextScreen();
        bool chosen = false;
        ch = 0;
        EXPECT_FALSE(RunUntilHalt([&] { chosen = PickChar(title, ch); }).has_value());
        EXPECT_EQ(TextScreen(), page) << "the page under the picker is restored";
        return chosen;
    }
    void Moves(Byte scan, int times) {
        for (int i = 0; i < times; ++i) backend->Ext(scan);
    }
    HeadlessBackend* backend = nullptr;
    Byte ch = 0;
};

// The 3x3 block around grid position (c, r) is highlighted, its neighbours are not.
void ExpectHighlightAt(const ScreenImage& s, int c, int r) {
    int left = 8 + 2 * c, top = 4 + 2 * r;
    for (int x = left; x < left + 3; ++x)
        for (int y = top; y < top + 3; ++y) EXPECT_EQ(AttrOf(s, x, y), 0x07) << x << "," << y;
    EXPECT_EQ(AttrOf(s, left - 1, top + 1), 0x70);
    EXPECT_EQ(AttrOf(s, left + 3, top + 1), 0x70);
    EXPECT_EQ(AttrOf(s, left + 1, top - 1), 0x70);
    EXPECT_EQ(AttrOf(s, left + 1, top + 3), 0x70);
}

TEST_F(CharPickerTest, ShowsEveryCharacterInItsCell) {
    backend->Key(KeyEsc);
    Pick();
    const ScreenImage& s = backend->seenAtKey.at(0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 32; ++c) {
            ASSERT_EQ(ChOf(s, 9 + 2 * c, 5 + 2 * r), 32 * r + c) << c << "," << r;
            ASSERT_EQ(ChOf(s, 10 + 2 * c, 5 + 2 * r), ' ');
        }
    EXPECT_EQ(ChOf(s, 71, 19), 255);
    EXPECT_EQ(ChOf(s, 7, 3), 0xC9);  // double frame from column 7, row 3 to column 73, row 21
    EXPECT_EQ(ChOf(s, 73, 21), 0xBC);
    EXPECT_EQ(AttrOf(s, 40, 12), 0x70);
    EXPECT_EQ(CursorStartLine(), 5) << "the editing cursor is back after closing";
}

TEST_F(CharPickerTest, FirstOpeningStartsOnCodeZeroWhichGivesABlank) {
    backend->Key(KeyEnter);
    EXPECT_TRUE(Pick());
    EXPECT_EQ(ch, ' ');
    ExpectHighlightAt(backend->seenAtKey.at(0), 0, 0);
}

TEST_F(CharPickerTest, ArrowsMoveWithinTheGridWithoutWrapping) {
    struct Case {
        const char* what;
        std::vector<std::pair<Byte, int>> moves;
        int col, row;
        Byte ch;
    } cases[] = {
        {"Left and Up at the corner do nothing", {{Scan::Left, 1}, {Scan::Up, 1}}, 0, 0, ' '},
        {"one right, one down", {{Scan::Right, 1}, {Scan::Down, 1}}, 1, 1, '!'},
        {"Right stops at 31, Down at 7", {{Scan::Right, 40}, {Scan::Down, 10}}, 31, 7, ' '},
        {"back from the far corner",
         {{Scan::Right, 31}, {Scan::Down, 7}, {Scan::Left, 1}},
         30,
         7,
         254},
        {"the smiley", {{Scan::Right, 1}}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        for (auto [scan, times] : c.moves) Moves(scan, times);
        backend->Key('x').Ext(Scan::F1).Key(KeyEnter);  // other keys do nothing
        EXPECT_TRUE(Pick());
        EXPECT_EQ(ch, c.ch);
        EXPECT_EQ(Picker.PickCol, c.col);
        EXPECT_EQ(Picker.PickRow, c.row);
        ExpectHighlightAt(backend->seenAtKey.back(), c.col, c.row);
    }
}

TEST_F(CharPickerTest, PositionIsKeptAfterEscAndForTheNextOpening) {
    Moves(Scan::Right, 3);
    Moves(Scan::Down, 2);
    backend->Key(KeyEsc);
    EXPECT_FALSE(Pick());
    EXPECT_EQ(ch, 67) << "the highlighted code is handed out after Esc too";
    backend->Key(KeyEnter);
    EXPECT_TRUE(Pick());
    EXPECT_EQ(ch, 67);
    ExpectHighlightAt(backend->seenAtKey.back(), 3, 2);
    // Only the old block lost its highlight when moving.
    Moves(Scan::Left, 1);
    backend->Key(KeyEnter);
    EXPECT_TRUE(Pick());
    EXPECT_EQ(AttrOf(backend->seenAtKey.back(), 16, 9), 0x70);
    ExpectHighlightAt(backend->seenAtKey.back(), 2, 2);
}

TEST_F(CharPickerTest, TitleGetsOneMoreBlankOnEachSide) {
    struct Case {
        const char* title;
        const char* shown;
        int col;
    } cases[] = {
        {" Zeichen ", "  Zeichen  ", 35},
        {" Pinselzeichen ", "  Pinselzeichen  ", 32},
        {"Zeichen", " Zeichen ", 36},
        {"Pinsel", " Pinsel ", 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Fresh();
        backend->Key(KeyEsc);
        Pick(c.title);
        const ScreenImage& s = backend->seenAtKey.at(0);
        std::string shown = c.shown;
        EXPECT_EQ(TextOf(s, c.col, 3, static_cast<int>(shown.size())), shown);
        EXPECT_EQ(ChOf(s, c.col - 1, 3), 0xCD);
        EXPECT_EQ(ChOf(s, c.col + static_cast<int>(shown.size()), 3), 0xCD);
    }
}

}  // namespace
