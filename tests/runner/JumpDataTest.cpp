// The jump-data check, the player's reading of entries, and the F9 dialog.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Cp437.h"
#include "runner/JumpData.h"
#include "state/ProgramState.h"
#include "tests/runner/RunnerFixture.h"

namespace {

struct CheckCase {
    std::string text;
    bool valid;
    int errorPos;
    std::string stored;  // the text after the check
};

TEST(CheckJumpData, AcceptsAndRefusesWithThePlaceOfTheFault) {
    std::string fifty;  // 50 characters, stops after ">"
    for (int i = 0; i < 12; ++i) fifty += "A>1 ";
    fifty += "B>";
    const CheckCase cases[] = {
        {"", true, 1, ""},
        {"   ", true, 4, "   "},
        {"a>2 b>3", true, 8, "A>2 B>3"},
        {"*>9 !>2 _>3 <>1 >>4", true, 20, "*>9 !>2 _>3 <>1 >>4"},
        {"9=1 !>1 x>0", true, 12, "9=1 !>1 X>0"},
        {"3>5", true, 4, "3>5"},
        {"3=5", true, 4, "3=5"},
        {"A > 5", true, 6, "A > 5"},
        {"A>  5", true, 6, "A>  5"},
        {"A>999", true, 6, "A>999"},
        {"A2", false, 2, "A2"},
        {"A>B", false, 3, "A>B"},
        {"A>2B>3", false, 4, "A>2B>3"},
        {"\x84>1", false, 1, "\x84>1"},  // ä stays as it is and is refused
        {"A>", false, 3, "A>"},
        {"a=5", false, 2, "A=5"},
        {"3 =5", false, 3, "3 =5"},  // after a digit and a blank only ">" may follow
        {"A>1 #>2", false, 5, "A>1 #>2"},
        {fifty, false, 51, fifty},
    };
    for (const CheckCase& c : cases) {
        CountedString text = c.text;
        Byte errorPos = 0;
        EXPECT_EQ(CheckJumpData(text, errorPos), c.valid) << c.text;
        EXPECT_EQ(errorPos, c.errorPos) << c.text;
        EXPECT_EQ(text, c.stored) << c.text;
    }
}

TEST(FindKeyTarget, TheLastMatchingEntryWins) {
    struct Case {
        std::string jump;
        char key;
        bool found;
        JumpTarget target;
    };
    const Case cases[] = {
        {"*>3 A>5", 'A', true, 5},
        {"*>3 A>5", 'B', true, 3},
        {"A>5 *>3", 'A', true, 3},
        {"*>9 !>2 _>3 <>1 >>4", '!', true, 2},
        {"*>9 !>2 _>3 <>1 >>4", '>', true, 4},
        {"*>9 !>2 _>3 <>1 >>4", '<', true, 1},
        {"!>2 _>3 <>1 >>4 *>9", '_', true, 9},
        {"9=1 !>1 X>0", 'X', true, 0},
        {"9=1 !>1 X>0", 'Y', false, 0},
        {"A >5", 'A', false, 0},  // a blank before ">" never matches
        {"A> 5", 'A', true, 0},   // no digits right after ">": page 0
        {"3>5", '3', true, 5},
        {"3=5", '3', false, 0},
        {"A>300", 'A', true, 300},
        {"A>99999999999999999999", 'A', true, 0xFFFFFFFFu},  // names no page, not page 0
    };
    for (const Case& c : cases) {
        KeyTarget t = FindKeyTarget(c.jump, static_cast<Byte>(c.key));
        EXPECT_EQ(t.Found, c.found) << c.jump << " " << c.key;
        EXPECT_EQ(t.Target, c.target) << c.jump << " " << c.key;
    }
}

TEST(FindTimerEntry, OnlyTheFirstTimerCounts) {
    struct Case {
        std::string jump;
        bool present;
        int steps;
        JumpTarget target;
    };
    const Case cases[] = {
        {"5=2", true, 50, 2},        {"9=3 !>4", true, 1000, 3},
        {"A>1 0=7", true, 1, 7},     {"3=1 5=2", true, 10, 1},
        {"8=12 7=2", true, 500, 12}, {"3= 5", true, 10, 0},  // no digits right after "=": page 0
        {"A>1", false, 0, 0},        {"5=", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        TimerEntry t = FindTimerEntry(c.jump);
        EXPECT_EQ(t.Present, c.present) << c.jump;
        if (!c.present) continue;
        EXPECT_EQ(t.Steps, c.steps) << c.jump;
        EXPECT_EQ(t.Target, c.target) << c.jump;
    }
}

TEST(JumpKeyChar, NamesLettersDigitsEnterSpaceAndTheArrows) {
    FreshHeadless().Ext(Scan::Right).Ext(Scan::Left).Ext(Scan::F1);
    EXPECT_EQ(JumpKeyChar(ReadKey()), '>');
    EXPECT_EQ(JumpKeyChar(ReadKey()), '<');
    EXPECT_EQ(JumpKeyChar(ReadKey()), NoKeyChar);  // the scan code is read and dropped
    EXPECT_FALSE(KeyPressed());
    const std::pair<Byte, Byte> plain[] = {
        {'a', 'A'},       {'Z', 'Z'},       {'7', '7'},       {13, '!'},         {' ', '_'},
        {'!', NoKeyChar}, {'*', NoKeyChar}, {'>', NoKeyChar}, {0x84, NoKeyChar}, {9, NoKeyChar}};
    for (auto [key, expected] : plain) EXPECT_EQ(JumpKeyChar(key), expected) << int(key);
}

class EditJumpDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = &FreshCapturing();
        MakeProject(12);
        State.CurrentPage = 3;
        ShowPage(3);
        Page(3).SetJumpData("A>1");
    }
    CapturingBackend* backend = nullptr;
};

TEST_F(EditJumpDataTest, AValidTextIsStoredUpperCase) {
    backend->Ext(Scan::End).Keys(" b>4 5=2").Key(KeyEnter);
    EditJumpData();
    EXPECT_EQ(Page(3).JumpData(), "A>1 B>4 5=2");
    EXPECT_EQ(State.ProjectSaved, 0);
    const PresentedFrame* box = backend->FirstShowing(" Sprungdaten von Seite 3(12) ");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(ScreenRowOf(box->Screen, 11).find("Daten: "), std::string::npos);
    // The page is on the screen again, untouched.
    EXPECT_TRUE(std::equal(TextScreen().begin(), TextScreen().end(), Page(3).Screen()));
}

TEST_F(EditJumpDataTest, EscLeavesTheJumpDataAndTheSavedFlag) {
    backend->Keys("xyz").Key(KeyEsc);
    EditJumpData();
    EXPECT_EQ(Page(3).JumpData(), "A>1");
    EXPECT_EQ(State.ProjectSaved, 1);
}

TEST_F(EditJumpDataTest, ARefusedTextShowsTheMarkerUnderTheFaultAndIsNeverStored) {
    // A>1B: refused at the B; Esc in the error window goes back to the box, which holds
    // the refused text, and Esc there leaves the old jump data.
    backend->Keys("b").Key(KeyEnter).Key(KeyEsc).Key(KeyEsc);
    EditJumpData();
    EXPECT_EQ(Page(3).JumpData(), "A>1");
    EXPECT_EQ(State.ProjectSaved, 1);

    const PresentedFrame* error = backend->FirstShowing("└─ Fehlerstelle"_cp);
    ASSERT_NE(error, nullptr);
    const ScreenImage& s = error->Screen;
    // The bar: the text with a blank on each side in inverse colours.
    int barRow = 0, markerRow = 0;
    for (int r = 1; r <= 25; ++r) {
        if (ScreenRowOf(s, r).find(" A>1B ") != std::string::npos) barRow = r;
        if (ScreenRowOf(s, r).find("└─ Fehlerstelle"_cp) != std::string::npos) markerRow = r;
    }
    ASSERT_EQ(markerRow, barRow + 1);
    int bCol = static_cast<int>(ScreenRowOf(s, barRow).find("A>1B")) + 4;
    int cornerCol = static_cast<int>(ScreenRowOf(s, markerRow).find("└"_cp)) + 1;
    EXPECT_EQ(cornerCol, bCol);
    EXPECT_EQ(s[CellOffset(bCol, barRow) + 1], 0x07);
    EXPECT_EQ(s[CellOffset(bCol - 4, barRow) + 1], 0x07);  // the blank before the text
    EXPECT_EQ(s[CellOffset(bCol + 2, barRow) + 1], 0x70);  // after the closing NUL
    EXPECT_TRUE(CapturingBackend::Contains(s, " Eingabefehler! "));
    EXPECT_TRUE(CapturingBackend::Contains(s, "Weiter mit  [<─┘]"_cp));
    // Back in the box, the upper-cased refused text is offered again.
    bool boxAgain = false;
    for (const PresentedFrame& f : backend->frames)
        if (&f > error && ScreenRowOf(f.Screen, 11).find("A>1B") != std::string::npos)
            boxAgain = true;
    EXPECT_TRUE(boxAgain);
}

TEST_F(EditJumpDataTest, TheErrorWindowOfAFiftyCharacterTextIs70Wide) {
    Page(3).SetJumpData("");
    std::string fifty;
    for (int i = 0; i < 12; ++i) fifty += "A>1 ";
    fifty += "B>";
    backend->Keys(fifty).Key(KeyEnter).Key(KeyEnter).Key(KeyEsc);
    EditJumpData();
    const PresentedFrame* error = backend->FirstShowing(" Eingabefehler! ");
    ASSERT_NE(error, nullptr);
    // The frame: 70 columns from column 5 (40 - 70 div 2), rows 10..15 (13 - 6 div 2).
    EXPECT_EQ(error->Screen[CellOffset(5, 10)], 0xC9);
    EXPECT_EQ(error->Screen[CellOffset(74, 10)], 0xBB);
    EXPECT_EQ(error->Screen[CellOffset(74, 15)], 0xBC);
    // The marker under the blank after the text: column 5 + 1 + 1 + 51.
    EXPECT_EQ(error->Screen[CellOffset(58, 13)], 0xC0);
}

TEST_F(EditJumpDataTest, ALongTextFromAFileKeepsItsMarkerOnTheScreen) {
    // 64 characters (only a file written elsewhere holds so many), refused at its end.
    Page(3).SetJumpData(std::string(60, ' ') + "A>1B");
    backend->Key(KeyEnter).Key(KeyEnter).Key(KeyEsc);
    EditJumpData();
    EXPECT_EQ(Page(3).JumpData(), std::string(60, ' ') + "A>1B");
    const PresentedFrame* error = backend->FirstShowing(" Eingabefehler! ");
    ASSERT_NE(error, nullptr);
    int barRow = 0, markerRow = 0;
    for (int r = 1; r <= 25; ++r) {
        if (ScreenRowOf(error->Screen, r).find("A>1B ") != std::string::npos) barRow = r;
        if (ScreenRowOf(error->Screen, r).find("└─ Fehlerstelle"_cp) != std::string::npos)
            markerRow = r;
    }
    ASSERT_EQ(markerRow, barRow + 1);
    int bCol = static_cast<int>(ScreenRowOf(error->Screen, barRow).find("A>1B")) + 4;
    EXPECT_EQ(static_cast<int>(ScreenRowOf(error->Screen, markerRow).find("└"_cp)) + 1, bCol);
}

TEST_F(EditJumpDataTest, AStoredTextTooLongForTheBoxIsEditedAsFarAsItFits) {
    std::string eighty;
    for (int i = 0; i < 20; ++i) eighty += "A>1 ";
    Page(3).SetJumpData(eighty);
    // Enter: the 66 characters that fit end in "A>" and are refused; Esc in the box
    // after the error window keeps the whole stored text.
    backend->Key(KeyEnter).Key(KeyEnter).Key(KeyEsc);
    EditJumpData();
    EXPECT_EQ(Page(3).JumpData(), eighty);
    const PresentedFrame* box = backend->FirstShowing(" Sprungdaten von Seite 3(12) ");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Screen[CellOffset(1, 10)], 0xC9);  // the box fills the width, no more
    EXPECT_EQ(box->Screen[CellOffset(80, 10)], 0xBB);
    const PresentedFrame* error = backend->FirstShowing(" Eingabefehler! ");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(CapturingBackend::Contains(error->Screen, "A>1 A> "));
    EXPECT_TRUE(CapturingBackend::Contains(error->Screen, "└─ Fehlerstelle"_cp));
}

}  // namespace
