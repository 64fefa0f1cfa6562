// Undo and redo of every kind of command: the pages, the page list, the current page and
// the cursor come back as they were before the command, and again as after it; the saved
// state follows the save; the history keeps within its bound.
#include <gtest/gtest.h>

#include <functional>

#include "core/PageOperations.h"
#include "editor/Brushes.h"
#include "editor/CharPicker.h"
#include "editor/Clipboard.h"
#include "editor/ColourPalette.h"
#include "editor/Selection.h"
#include "editor/Typing.h"
#include "platform/Console.h"
#include "project/ProjectFile.h"
#include "project/TextImport.h"
#include "runner/JumpData.h"
#include "state/History.h"
#include "tests/project/ProjectFixture.h"
#include "tests/support/Scenario.h"
#include "ui/Screen.h"

namespace {

// Everything undo must give back.
struct Project {
    // Page n is at index n - 1. Whole records are kept, so jump data and attributes count in a
    // comparison as well as the text.
    std::vector<std::array<Byte, PageLayout::Size>> pages;  // the current page as on the screen
    // These take part in the comparison, so an undo that restores the pages but leaves the cursor
    // elsewhere fails.
    int current = 0, col = 0, row = 0;
    bool operator==(const Project&) const = default;
};

Project Capture() {
    Project p;
    for (int n = 1; n <= State.PageCount; ++n) {
        // A copy, so that the changes below do not reach the page table.
        PageRecord r = Page(n);
        if (n == State.CurrentPage) {
            // The page on the screen can be ahead of its record, so its attribute and cells are
            // taken from State.PageAttr and the screen.
            r.Attr() = State.PageAttr;
            std::copy(TextScreen().begin(), TextScreen().end(), r.Screen());
        }
        p.pages.push_back(r.Bytes);
    }
    p.current = State.CurrentPage;
    p.col = State.CursorCol;
    p.row = State.CursorRow;
    return p;
}

// Tests start on page 2 of three, run commands through Step and compare the results of Capture
// from before and after. Typing or drawing outside Step would not be bracketed as a step of the
// history.
class UndoTest : public ProjectTest {
  public:
    // The scripts of the table reach the fixture through a reference.
    using ProjectTest::backend;
    using ProjectTest::dir;
    using ProjectTest::Pick;

  protected:
    void SetUp() override {
        ProjectTest::SetUp();
        InitCharPicker();
        // Set anew for every test, because one of them lowers the bound.
        SetHistoryLimit(DefaultHistoryLimit);
        Pages(3, 2);
    }
    // count pages with text and jump data; page current shown, the cursor inside a word.
    void Pages(int count, int current) {
        // Runs on the old PageCount, before it is replaced below: after a case that added a page,
        // four slots must be emptied though only three are filled again.
        for (int n = 1; n <= State.PageCount; ++n) State.PageTable[n].reset();
        for (int n = 1; n <= count; ++n) {
            State.PageTable[n] = std::make_unique<PageRecord>();
            MakeBlankPage(Page(n), n, 0x17);
            // The text starts in column 5 of row 5, so "Seite 2 mit Text" covers columns 5 to 20.
            std::string text = "Seite " + std::to_string(n) + " mit Text";
            for (std::size_t i = 0; i < text.size(); ++i)
                Page(n).Screen()[CellOffset(static_cast<int>(i) + 5, 5)] =
                    static_cast<Byte>(text[i]);
            Page(n).SetJumpData("1>1");
        }
        State.PageCount = static_cast<Byte>(count);
        State.CurrentPage = static_cast<Byte>(current);
        ShowPage(current);
        // Column 8 is the "t" of "Seite", with text on both sides, so that Enter, Backspace and
        // Del all have something to change.
        State.CursorCol = 8;
        State.CursorRow = 5;
        State.OverwriteMode = 0;
        State.ProjectSaved = 1;
        DrawAttr = 0x4E;
        // Comes last, so that building the pages is no step and nothing of the previous case can
        // be undone.
        ResetHistory();
    }
    // One command as the main loop runs it: one step.
    void Step(const std::function<void()>& command) {
        // Whatever the command changes between BeginStep and EndStep is one step, however many
        // keys it reads. EndStep is reached even if the command halts, since RunUntilHalt returns
        // then too.
        BeginStep();
        EXPECT_EQ(RunUntilHalt(command), std::nullopt);
        EndStep();
    }
};

// "Seite 2 mit Text" from its second word, two rows high, selected from the keyboard.
void Select() {
    // Column 11 holds the "2"; the cursor must be there before marking is switched on.
    State.CursorCol = 11;
    ToggleMarking();
    State.CursorCol = 16;
    State.CursorRow = 6;
    // The cursor was moved by assignment, not by a key, so the selection has to be told of the
    // move.
    SelectionAfterKey(true, Scan::Down);
}

// ... and copied; the cursor then stands where it is pasted.
void SelectAndCopy() {
    // Copying comes before the cursor moves, because the paste goes where the cursor stands.
    Select();
    CopySelection();
    State.CursorCol = 70;
    State.CursorRow = 20;
}

TEST_F(UndoTest, EachCommandIsUndoneAndRedoneWhole) {
    struct Case {
        const char* name;
        std::function<void(UndoTest&)> script;  // the keys the command reads
        std::function<void()> command;
    };
    auto none = [](UndoTest&) {};
    auto enter = [](UndoTest& t) { t.backend->Key(KeyEnter); };
    const std::vector<Case> cases = {
        {"a typed character", none, [] { TypeChar('x'); }},
        {"Enter", none, EnterKey},
        {"Backspace", none, BackspaceKey},
        {"Del", none, DeleteKey},
        {"a character from the picker",
         [](UndoTest& t) { t.backend->Ext(Scan::Right).Key(KeyEnter); },
         [] {
             // The picker and the typing run inside one command, so a single undo must take back
             // the chosen character.
             Byte ch = 0;
             if (PickChar(" Zeichen ", ch)) TypeChar(ch);
         }},
        {"a character brush",
         [](UndoTest& t) {
             // Three moves and then Esc to leave the brush: the whole stroke must vanish with one
             // undo.
             t.backend->Ext(Scan::Right).Ext(Scan::Right).Ext(Scan::Down).Key(KeyEsc);
         },
         [] { CharBrush(1); }},
        {"a line brush",
         [](UndoTest& t) {
             t.backend->Ext(Scan::Right).Ext(Scan::Down).Ext(Scan::Left).Key(KeyEsc);
         },
         [] { LineBrush(DoubleLines); }},
        {"clearing the page", enter, ClearPage},
        {"recolouring the page", enter, RecolourPage},
        {"the jump data", [](UndoTest& t) { t.backend->Keys(" 2>3").Key(KeyEnter); }, EditJumpData},
        {"a text import",
         [](UndoTest& t) {
             WriteFile(t.dir / "text.txt", "Importiert\r\nZweite Zeile\r\n");
             t.Pick(1);
             t.backend->Key(KeyEnter);
         },
         ImportText},
        {"an art import",
         [](UndoTest& t) {
             WriteFile(t.dir / "art.ans", "\x1b[1;31mRot\x1b[0m und \x1b[44mBlau\r\n");
             t.Pick(1);
             t.backend->Key(KeyEnter);
         },
         ImportText},
        {"a rectangle pasted", [](UndoTest&) { SelectAndCopy(); }, PasteAtCursor},
        {"a cut", [](UndoTest&) { Select(); }, CutSelection},
        {"a page added", enter, [] { GoToPage(static_cast<Byte>(State.PageCount + 1)); }},
        {"a page copied", [](UndoTest& t) { t.backend->Keys("3").Key(KeyEnter).Key(KeyEnter); },
         CopyPageDialog},
        {"a page removed", enter, RemovePage},
        {"pages added from a project",
         [](UndoTest& t) {
             // A project file is its page records one after the other, so these two records add
             // two pages.
             WriteFile(t.dir / "Zwei.ZOK", PatternRecord(10) + PatternRecord(11));
             t.Pick(1);
         },
         [] { LoadProject(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages(3, 2);
        // The script runs before the first Capture, so a selection or a cursor it moves belongs to
        // the state that undo must restore.
        c.script(*this);
        const Project before = Capture();
        Step(c.command);
        const Project after = Capture();
        // Without this check, a command that did nothing would pass the comparisons below.
        ASSERT_NE(after, before) << "the command changed nothing";
        EXPECT_TRUE(CanUndo());
        // The second round shows that undo and redo leave the stored step intact and usable again.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Undo());
            EXPECT_EQ(Capture(), before);
            EXPECT_FALSE(CanUndo()) << "one command, one step";
            ASSERT_TRUE(Redo());
            EXPECT_EQ(Capture(), after);
        }
        // A leftover file could take entry 1 in the dialog of a later case. For a file that does
        // not exist, remove just returns false.
        std::filesystem::remove(dir / "text.txt");
        std::filesystem::remove(dir / "art.ans");
        std::filesystem::remove(dir / "Zwei.ZOK");
    }
}

// The history holds "a" on page 2 and "b" on page 3. The first undo takes back "b", the second "a"
// together with the page change, and the third finds nothing.
TEST_F(UndoTest, StepsAreUndoneInReverseOrderAndANewStepEndsTheRedo) {
    const Project start = Capture();
    Step([] { TypeChar('a'); });
    const Project one = Capture();
    Step([] { GoToPage(3); });  // going to another page is no step
    Step([] { TypeChar('b'); });
    const Project two = Capture();
    EXPECT_EQ(two.current, 3);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Capture().current, 3) << "the step began on page 3";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Capture(), start) << "back on page 2 with the cursor where typing began";
    EXPECT_FALSE(Undo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Capture().pages, one.pages);
    // "c" takes the place of the undone "b", so the undo after it leads to the page with "a"
    // alone.
    Step([] { TypeChar('c'); });
    EXPECT_FALSE(CanRedo()) << "a new step ends the steps that were undone";
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Capture().pages, one.pages);
}

// The saved state is a place in the history, here just after "a". Undo and redo set ProjectSaved
// when they arrive there and clear it when they leave in either direction.
TEST_F(UndoTest, UndoBackToTheSaveCountsAsSaved) {
    Step([] { TypeChar('a'); });
    EXPECT_FALSE(State.ProjectSaved);
    // Saving adds no step of its own: the third undo below already takes back "a".
    Step([] { SaveProject(false); });
    EXPECT_TRUE(State.ProjectSaved);
    Step([] { TypeChar('b'); });
    Step([] { TypeChar('c'); });
    EXPECT_FALSE(State.ProjectSaved);
    Undo();
    EXPECT_FALSE(State.ProjectSaved);
    Undo();
    EXPECT_TRUE(State.ProjectSaved) << "the page is as the file has it";
    Undo();
    EXPECT_FALSE(State.ProjectSaved);
    Redo();
    EXPECT_TRUE(State.ProjectSaved);
    Redo();
    EXPECT_FALSE(State.ProjectSaved);
    // A new step where the saved state had been undone: no state is the saved one now.
    Undo();
    Undo();
    // Both undos led to the state before "a", so "d" drops "a", "b" and "c", and the saved place
    // goes with them.
    Step([] { TypeChar('d'); });
    Undo();
    EXPECT_FALSE(State.ProjectSaved);
    Redo();
    EXPECT_FALSE(State.ProjectSaved);
}

TEST_F(UndoTest, ASaveInsideABrushIsNoStateToGoBackTo) {
    Step([] { TypeChar('a'); });
    // F1 saves after the first move, and two more moves follow within the same step. The saved
    // state thus lies inside a step, where neither undo nor redo can stop.
    backend->Ext(Scan::Right).Ext(Scan::F1).Ext(Scan::Right).Ext(Scan::Right).Key(KeyEsc);
    Step([] { CharBrush('*'); });
    EXPECT_FALSE(State.ProjectSaved);
    Undo();
    EXPECT_FALSE(State.ProjectSaved) << "the file holds the middle of the stroke";
    Redo();
    EXPECT_FALSE(State.ProjectSaved);
}

TEST_F(UndoTest, ANewOrLoadedProjectStartsANewHistory) {
    Step([] { TypeChar('a'); });
    Step([] { SaveProject(false); });
    // No key is scripted here: the save just before leaves no changes to ask about.
    Step([] { NewProject(); });
    EXPECT_FALSE(CanUndo());
    // Gives the new history a step, so that the empty history after loading proves something.
    Step([] { TypeChar('b'); });
    Pick(1);
    backend->Key(KeyEnter);  // the changed project is overwritten
    Step([] { LoadProject(true); });
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
}

TEST_F(UndoTest, TenThousandTypedCharactersFitWellUnderTwoMebibytes) {
    State.OverwriteMode = 1;
    for (int i = 0; i < 10'000; ++i) {
        // Walks the page cell by cell: i = 79 is column 80 of row 1, i = 80 column 1 of row 2, and
        // i = 2000 starts again at the top, five passes in all.
        State.CursorCol = static_cast<std::int16_t>(i % 80 + 1);
        State.CursorRow = static_cast<std::int16_t>((i / 80) % 25 + 1);
        // A cell gets a different letter on the next pass, so that every step is a change: the
        // first cell gets 'a' at i = 0 and 'z' at i = 2000.
        Step([i] { TypeChar(static_cast<Byte>('a' + (i + i / 2000) % 26)); });
    }
    HistoryUsage u = CurrentHistoryUsage();
    EXPECT_EQ(u.Steps, 10'000u) << "nothing dropped";
    // One mebibyte, half of what the test's name allows; it leaves less than 105 bytes a step on
    // average.
    EXPECT_LT(u.Bytes, 1u << 20);
}

TEST_F(UndoTest, TheOldestStepsGoFirstAtTheBound) {
    // The cells of one page alone take 80 x 25 x 2 = 4000 bytes, so six whole records need at
    // least 24,000 and cannot all stay.
    SetHistoryLimit(20'000);
    const Project start = Capture();
    for (int n = 0; n < 6; ++n) {  // each added page keeps a whole record
        backend->Key(KeyEnter);
        Step([] { GoToPage(static_cast<Byte>(State.PageCount + 1)); });
    }
    // Read before the undo loop, to be compared with the number of undos that succeed.
    HistoryUsage u = CurrentHistoryUsage();
    EXPECT_LE(u.Bytes, 20'000u);
    EXPECT_GE(u.Steps, 3u);
    EXPECT_LT(u.Steps, 6u);
    std::size_t undone = 0;
    while (Undo()) ++undone;
    EXPECT_EQ(undone, u.Steps);
    // With four steps kept, for example, four undos leave 3 + 6 - 4 = 5 pages.
    EXPECT_EQ(State.PageCount, 3 + 6 - static_cast<int>(undone)) << "the first pages stay";
    // The dropped steps cannot be undone, so the starting state is out of reach.
    EXPECT_NE(Capture(), start);
}

}  // namespace
