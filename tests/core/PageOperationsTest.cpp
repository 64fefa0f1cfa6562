// Going to a page by number, copying the current page onto another, removing a page.
#include <gtest/gtest.h>

#include "core/PageOperations.h"
#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "tests/editor/BrushScreens.h"
#include "ui/Screen.h"

namespace {

const std::string NoSuchPage = "Diese Seite existiert (noch) nicht!"_cp;
// The _cp suffix turns the literal into code page 437, the encoding of the screen cells. A "ü"
// that takes two bytes in UTF-8 is one cell there, so without the suffix the search of the screen
// would not match.
const std::string AddQuestion = "Soll ein weiteres Bild angefügt werden?"_cp;
const std::string OverwriteQuestion = "Soll die Seite überschrieben werden werden?"_cp;

// Tests start on page 3 of 12. One that needs another layout calls Fresh again before it scripts
// its keys, because the keys and the recorded screens belong to the backend that Fresh replaces.
class PageOperationsTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(12, 3); }
    // count pages, each with its number stamped and "n>page" as its jump data; page current
    // is shown.
    void Fresh(int count, int current) {
        backend = &FreshHeadless();
        InitProgramState();
        for (int n = 1; n <= count; ++n) {
            State.PageTable[n] = std::make_unique<PageRecord>();
            MakeBlankPage(Page(n), n, 7);
            Page(n).SetJumpData("n>" + std::to_string(n));
        }
        State.PageCount = static_cast<Byte>(count);
        State.CurrentPage = static_cast<Byte>(current);
        ShowPage(current);
        // A place away from (1, 1), so that a command which leaves the cursor alone can be told
        // from RemovePage, which sends it home.
        State.CursorCol = 17;
        State.CursorRow = 9;
    }
    // No value means that the command returned by itself. The ASSERT leaves only this helper, so
    // the checks after Run are still carried out when it fails.
    void Run(void (*command)()) { ASSERT_FALSE(RunUntilHalt(command).has_value()); }
    // Keys count from 0 over the whole script, and the image is the screen as that key met it. A
    // key that was never read makes at() throw.
    const ScreenImage& SeenAt(std::size_t key) { return backend->seenAtKey.at(key); }
    HeadlessBackend* backend = nullptr;
};

TEST_F(PageOperationsTest, GoToPageShowsTitleAndPromptAndGoes) {
    backend->Keys("7").Key(KeyEnter);
    Run(GoToPageDialog);
    // The field box: prompt of 10 and three positions make it 20 wide, from column 31.
    const ScreenImage& s = SeenAt(0);
    EXPECT_EQ(TextOf(s, 34, 10, 13), " Seite 3(12) ");
    // The title fills columns 34 to 46, so 33 and 47 are the double frame line directly beside it.
    EXPECT_EQ(ChOf(s, 33, 10), 0xCD);
    EXPECT_EQ(ChOf(s, 47, 10), 0xCD);
    EXPECT_EQ(TextOf(s, 32, 11, 11), " zur Seite ");
    EXPECT_EQ(State.CurrentPage, 7);
    EXPECT_EQ(RowText(1, 1, 3), "007");
    EXPECT_EQ(State.CursorCol, 17) << "the cursor stays where it was";
    EXPECT_EQ(State.CursorRow, 9);
    EXPECT_TRUE(State.ProjectSaved);
}

TEST_F(PageOperationsTest, NumbersOutsideThePagesAreRefused) {
    // With 12 pages, 13 would be offered as a new page, so 14 is the first number refused at the
    // upper end.
    for (const char* entry : {"0", "14", "300"}) {
        SCOPED_TRACE(entry);
        Fresh(12, 3);
        backend->Keys(entry).Key(KeyEnter).Key(KeyEsc);
        Run(GoToPageDialog);
        // One image for each digit, one for Enter and one for Esc: "14" gives 4. Esc at the
        // message thus ends the dialog without going back to the field.
        ASSERT_EQ(backend->seenAtKey.size(), std::string(entry).size() + 2);
        EXPECT_TRUE(Contains(backend->seenAtKey.back(), NoSuchPage));
        EXPECT_EQ(State.CurrentPage, 3);
        EXPECT_EQ(State.PageCount, 12);
        EXPECT_EQ(RowText(1, 1, 3), "003");
    }
}

TEST_F(PageOperationsTest, EnterAfterARefusalLetsTheEntryBeCorrected) {
    backend->Keys("14").Key(KeyEnter).Key(KeyEnter);  // refused, then back to the field
    // Backspace shortens the kept "14" to "1", and the typed 1 makes it "11".
    backend->Key(KeyBackspace).Keys("1").Key(KeyEnter);
    Run(GoToPageDialog);
    EXPECT_EQ(TextOf(SeenAt(4), 45, 11, 3), "14 ") << "the entry is still in the field";
    EXPECT_EQ(State.CurrentPage, 11);
}

TEST_F(PageOperationsTest, TextThatIsNoNumberAsksAgainAtOnce) {
    // Letters, then nothing at all: both bring the field back without a message.
    backend->Keys("ab").Key(KeyEnter);
    backend->Key(KeyBackspace).Key(KeyBackspace).Key(KeyEnter);
    backend->Keys("2").Key(KeyEnter);
    Run(GoToPageDialog);
    // Keys 0 to 2 are a, b and Enter, so key 3 meets the field after the first rejected entry. Key
    // 6 does so after the empty one.
    EXPECT_EQ(TextOf(SeenAt(3), 45, 11, 2), "ab");
    for (const ScreenImage& s : backend->seenAtKey) EXPECT_FALSE(Contains(s, NoSuchPage));
    EXPECT_TRUE(Contains(SeenAt(6), " Seite 3(12) "));
    EXPECT_EQ(State.CurrentPage, 2);
}

TEST_F(PageOperationsTest, OnePastTheLastPageAddsAPage) {
    backend->Keys("13").Key(KeyEnter).Key(KeyEnter);
    Run(GoToPageDialog);
    EXPECT_TRUE(Contains(SeenAt(3), AddQuestion));
    EXPECT_EQ(State.PageCount, 13);
    EXPECT_EQ(State.CurrentPage, 13);
    EXPECT_EQ(RowText(1, 1, 3), "013");

    // Declining the new page brings the field back; Esc there ends with nothing changed.
    Fresh(12, 3);
    // The first Esc, key 3, answers the question; the second, key 4, meets the field again.
    backend->Keys("13").Key(KeyEnter).Key(KeyEsc).Key(KeyEsc);
    Run(GoToPageDialog);
    EXPECT_TRUE(Contains(SeenAt(4), " Seite 3(12) "));
    EXPECT_EQ(State.PageCount, 12);
    EXPECT_EQ(State.CurrentPage, 3);
}

TEST_F(PageOperationsTest, PageNumbersAreDecimalDigits) {
    struct Case {
        const char* text;
        // Empty means "no number", which the dialog answers by asking again. 300 does parse, since
        // whether such a page exists is decided by the caller. Twenty nines would overflow a
        // 64-bit long and come back as 9'999'999.
        std::optional<long> n;
    } cases[] = {
        {"7", 7},
        {"007", 7},
        {"300", 300},
        {"", std::nullopt},
        {"ab", std::nullopt},
        {"1a", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"99999999999999999999", 9'999'999},  // huge stays huge, never a page
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePageNumber(c.text), c.n) << c.text;
}

TEST_F(PageOperationsTest, CopyOntoAnExistingPageAsksAndCopiesTheWholeRecord) {
    Fresh(6, 2);
    WriteCell(10, 10, 'X', 0x1E);  // typed on page 2, not stored yet
    State.PageAttr = 0x17;
    backend->Keys("5").Key(KeyEnter).Key(KeyEnter);
    Run(CopyPageDialog);
    EXPECT_TRUE(Contains(SeenAt(0), " Seite 2(6) "));
    EXPECT_TRUE(Contains(SeenAt(0), " aktuelle Seite kopieren auf "));
    EXPECT_TRUE(Contains(SeenAt(2), OverwriteQuestion));
    EXPECT_EQ(State.CurrentPage, 5);
    // The stamp is part of the page's content, so page 5 now reads 002.
    EXPECT_EQ(RowText(1, 1, 3), "002");
    EXPECT_EQ(CharAt(10, 10), 'X');
    EXPECT_EQ(Page(5).JumpData(), "n>2");
    EXPECT_EQ(Page(5).Attr(), 0x17);
    EXPECT_EQ(State.PageAttr, 0x17);
    // Page 5 shows the X, so equal bytes prove that the unsaved edit was also stored in page 2
    // before the copy.
    EXPECT_EQ(Page(5).Bytes, Page(2).Bytes);
    EXPECT_FALSE(State.ProjectSaved) << "the overwritten page must not be lost at the end";
}

TEST_F(PageOperationsTest, EscAtTheOverwriteQuestionLeavesTheTargetShownAndUnchanged) {
    Fresh(6, 2);
    backend->Keys("5").Key(KeyEnter).Key(KeyEsc);
    Run(CopyPageDialog);
    // The target becomes the current page before the question is asked, and Esc does not lead back
    // to page 2.
    EXPECT_EQ(State.CurrentPage, 5);
    EXPECT_EQ(RowText(1, 1, 3), "005");
    EXPECT_EQ(Page(5).JumpData(), "n>5");
    EXPECT_TRUE(State.ProjectSaved);
}

TEST_F(PageOperationsTest, CopyOntoANewPageAsksOnlyAboutAddingIt) {
    Fresh(6, 2);
    backend->Keys("7").Key(KeyEnter).Key(KeyEnter);
    Run(CopyPageDialog);
    // The three keys are 7, Enter and Enter. A second question would have needed a fourth.
    ASSERT_EQ(backend->seenAtKey.size(), 3u);
    EXPECT_TRUE(Contains(SeenAt(2), AddQuestion));
    EXPECT_EQ(State.PageCount, 7);
    EXPECT_EQ(State.CurrentPage, 7);
    EXPECT_EQ(RowText(1, 1, 3), "002");
    EXPECT_EQ(Page(7).JumpData(), "n>2");
}

TEST_F(PageOperationsTest, CopyFieldTakesTwoDigits) {
    Fresh(6, 2);
    backend->Keys("100").Key(KeyEnter).Key(KeyEsc);  // the field holds "10": no such page
    Run(CopyPageDialog);
    EXPECT_TRUE(Contains(backend->seenAtKey.back(), NoSuchPage));
    EXPECT_EQ(State.CurrentPage, 2);
}

TEST_F(PageOperationsTest, RemovePageMovesTheFollowingPagesDown) {
    struct Case {
        const char* what;
        int count, current;
        // The number stays and the next page moves into it, except after the last page, where 4
        // becomes 3.
        int shownAfter;          // current page number afterwards
        const char* stampShown;  // the digits stamped on it when it was added
    } cases[] = {
        {"page 2 of 4", 4, 2, 2, "003"},
        {"the last page", 4, 4, 3, "003"},
        {"page 1 of 2", 2, 1, 1, "002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh(c.count, c.current);
        backend->Key(KeyEnter);
        Run(RemovePage);
        EXPECT_TRUE(Contains(SeenAt(0), "Soll die aktuelle Seite entfernt werden?"_cp));
        EXPECT_EQ(State.PageCount, c.count - 1);
        EXPECT_EQ(State.CurrentPage, c.shownAfter);
        EXPECT_EQ(RowText(1, 1, 3), c.stampShown);
        EXPECT_EQ(State.CursorCol, 1);
        EXPECT_EQ(State.CursorRow, 1);
        EXPECT_EQ(State.PageTable[c.count], nullptr) << "the last entry is released";
        for (int n = 1; n < c.count; ++n) {
            // Removing page 2 of 4 leaves old pages 1, 3 and 4 as 1, 2 and 3.
            int old = n < c.current ? n : n + 1;
            EXPECT_EQ(Page(n).JumpData(), "n>" + std::to_string(old)) << n;
        }
        EXPECT_FALSE(State.ProjectSaved) << "the removal is a change to be saved";
    }
}

TEST_F(PageOperationsTest, RemovePageRefusesTheOnlyPageAndStopsAtEsc) {
    Fresh(1, 1);
    backend->Key(KeyEnter);
    Run(RemovePage);
    EXPECT_TRUE(Contains(SeenAt(0), "Die erste Seite kann nicht entfernt werden!"_cp));
    EXPECT_EQ(State.PageCount, 1);
    // The refusal comes before anything is touched, so the cursor is not sent home.
    EXPECT_EQ(State.CursorCol, 17);

    Fresh(4, 2);
    backend->Key(KeyEsc);
    Run(RemovePage);
    EXPECT_EQ(State.PageCount, 4);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(RowText(1, 1, 3), "002");
    EXPECT_EQ(State.CursorCol, 17);
    EXPECT_TRUE(State.ProjectSaved);
}

}  // namespace
