// The page store: adding pages with their stamp and attribute, the page limit, and going
// to pages by number.
#include <gtest/gtest.h>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "state/ProgramState.h"
#include "tests/core/EditorScenario.h"
#include "ui/Screen.h"

namespace {

// Drives the page table through AddPage and GoToPage on a scripted headless console, then checks
// the global State, the page records and the screen. Each test starts from a fresh scenario with
// an empty table. Keys are queued before the call that asks for them, because a script that runs
// dry halts the scenario; RunToHalt uses that to leave an unanswered prompt readable on the
// screen.
const std::string AddQuestion = "Soll ein weiteres Bild angefügt werden?"_cp;
const std::string NoMorePages = "Es kann kein weiteres Bild angefügt werden!"_cp;

class PageStore : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = &FreshScenario();
        InitProgramState();
    }
    // Adds pages up to count, answering each question with Enter.
    void AddPages(int count) {
        // count is the total wanted, not the number to add. The first page asks nothing, so from
        // an empty table AddPages(3) queues two Enters; a third would stay in the script and
        // answer a later prompt.
        while (State.PageCount < count) {
            if (State.PageCount > 0) backend->Key(KeyEnter);
            // A refusal leaves PageCount as it was and the loop would never end; the assertion
            // returns from this helper only, not from the calling test.
            ASSERT_TRUE(AddPage());
        }
    }
    HeadlessBackend* backend = nullptr;
};

TEST_F(PageStore, InitialisationEmptiesTheTable) {
    AddPages(3);
    InitProgramState();
    EXPECT_EQ(State.PageCount, 0);
    EXPECT_EQ(State.CurrentPage, 1);
    for (const auto& entry : State.PageTable) EXPECT_EQ(entry, nullptr);
    EXPECT_TRUE(State.ProjectSaved);
    EXPECT_EQ(State.PageAttr, 7);
    EXPECT_EQ(DrawAttr, 7);
}

TEST_F(PageStore, OnlyPagesAfterTheFirstAreAskedFor) {
    ASSERT_TRUE(AddPage());  // no key in the script: a question would end the scenario
    backend->Key(KeyEsc);
    EXPECT_FALSE(AddPage());
    EXPECT_EQ(State.PageCount, 1);
    // Unanswered, the question stays on the screen.
    EXPECT_EQ(RunToHalt([] { AddPage(); }), HeadlessBackend::ScriptEndedCode);
    EXPECT_TRUE(ScreenContains(AddQuestion));
}

TEST_F(PageStore, ANewPageIsStampedAndInheritsThePageAttribute) {
    AddPages(6);
    State.PageAttr = 0x1E;
    AddPages(7);
    const PageRecord& p = Page(7);
    EXPECT_TRUE(p.HasMagic());
    EXPECT_EQ(p.Bytes[PageLayout::JumpLength], 0);
    EXPECT_EQ(p.Attr(), 0x1E);
    const Byte* s = p.Screen();
    // The literals are split because a digit straight after \x07 would be read as part of the hex
    // escape. The six bytes are the number 007 as character and attribute pairs.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s), 6), std::string("0\x07"
                                                                            "0\x07"
                                                                            "7\x07"));
    // Cells 0 to 2 hold the stamp. The blanks keep attribute 7 although the record's own attribute
    // is 0x1E.
    for (int i = 3; i < 2000; ++i) {
        ASSERT_EQ(s[i * 2], ' ') << i;
        ASSERT_EQ(s[i * 2 + 1], 7) << i;
    }
    EXPECT_EQ(State.CurrentPage, 1);  // not shown, not current
}

TEST_F(PageStore, TheHundredAndTwentySixthPageIsRefused) {
    AddPages(MaxPages);
    EXPECT_EQ(Page(MaxPages).CharAt(1, 1), '1');
    EXPECT_EQ(Page(MaxPages).CharAt(3, 1), '5');
    backend->Key(KeyEnter);  // the notice
    EXPECT_FALSE(GoToPage(MaxPages + 1));
    EXPECT_EQ(State.PageCount, MaxPages);
    EXPECT_EQ(State.PageTable[MaxPages]->CharAt(2, 1), '2');
    // The notice comes before any question.
    EXPECT_EQ(RunToHalt([] { AddPage(); }), HeadlessBackend::ScriptEndedCode);
    EXPECT_TRUE(ScreenContains(NoMorePages));
}

TEST_F(PageStore, LowMemoryRefusesAPage) {
    struct Case {
        std::int64_t free;
        bool added;
    };
    // The limit lies at 10000: one less is refused with a notice that takes the Enter, while the
    // granted first page needs no key.
    for (Case c : {Case{9999, false}, Case{10000, true}}) {
        InitProgramState();
        SetFreeMemoryOverride(c.free);
        if (!c.added) backend->Key(KeyEnter);
        EXPECT_EQ(AddPage(), c.added) << c.free;
        EXPECT_EQ(State.PageCount, c.added ? 1 : 0);
    }
    SetFreeMemoryOverride(-1);
}

TEST_F(PageStore, GoToPageRefusesNumbersThatAreNoPage) {
    AddPages(3);
    ShowPage(1);
    WriteCell(10, 10, 'q', 7);  // unsaved screen content that a refusal must not store
    // With three pages only 4, the next number, leads to the question. These are refused without a
    // key.
    for (int n : {0, 5, 200}) {
        EXPECT_FALSE(GoToPage(static_cast<Byte>(n))) << n;
        EXPECT_EQ(State.CurrentPage, 1);
        EXPECT_EQ(CharAt(10, 10), 'q');
        EXPECT_EQ(Page(1).CharAt(10, 10), ' ');
    }
    backend->Key(KeyEsc);
    EXPECT_FALSE(GoToPage(4));  // declined
    EXPECT_EQ(State.PageCount, 3);
    EXPECT_EQ(CharAt(10, 10), 'q');
}

TEST_F(PageStore, GoToPageStoresTheScreenAndShowsTheOtherPage) {
    AddPages(2);
    ShowPage(1);
    State.PageAttr = 0x4F;
    WriteCell(5, 5, 'A', 0x4F);
    ASSERT_TRUE(GoToPage(2));
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(RowText(1, 1, 3), "002");
    EXPECT_EQ(State.PageAttr, 7);
    // Leaving page 1 stored its attribute along with the screen, and page 2 brought back its own
    // 7.
    EXPECT_EQ(Page(1).Attr(), 0x4F);
    ASSERT_TRUE(GoToPage(1));
    EXPECT_EQ(CharAt(5, 5), 'A');
    EXPECT_EQ(State.PageAttr, 0x4F);
    const ScreenImage before = TextScreen();
    ASSERT_TRUE(GoToPage(1));  // the same page again: nothing visible changes
    EXPECT_EQ(TextScreen(), before);
    EXPECT_TRUE(State.ProjectSaved);
}

}  // namespace
