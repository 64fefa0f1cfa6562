// The mouse, rectangles and the clipboard in the editor, driven through the main loop as a
// person would: clicks, drags, Ctrl+R with the cursor keys, Ctrl+C, Ctrl+X, Ctrl+V, pastes.
#include <gtest/gtest.h>

#include "editor/Clipboard.h"
#include "platform/Cp437.h"
#include "state/History.h"
#include "state/ProgramState.h"
#include "tests/core/EditorScenario.h"

namespace {

// Each test writes a script of mouse, key and paste events, plays it through the real start and
// main loop, then checks the page cells, the program state and the picture the backend presented.
// EditorScript must come first, because it makes the fresh backend on which RunEditor then starts
// the program. RunEditor prepares page 1, mostly with Letters, before the loop reads the script.
// EditorScript keeps a single static script object and replaces it on the next call, so the
// results of one run have to be checked before the next script is begun.
constexpr auto Press = InputEvent::Press;
constexpr auto Drag = InputEvent::Drag;
constexpr auto Release = InputEvent::Release;

// Page 1 with "ABCDE" / "FGHIJ" at (5,3) in 0x1E.
void Letters() {
    // The letters lie in columns 5 to 9, so the drag from (6,3) to (8,4) that many tests share
    // covers "BCD" over "GHI". PutText writes the cells directly and leaves no undo step, which
    // the CanUndo checks below rely on.
    PutText(3, "ABCDE", 5, 0x1E);
    PutText(4, "FGHIJ", 5, 0x1E);
}

Byte ShownAttr(HeadlessBackend& b, int col, int row) {
    // Reads the picture last presented, not the page, since a selection is visible only there. A
    // cell is two bytes, character then attribute, hence the + 1.
    return (*b.lastPresented.Screen)[CellOffset(col, row) + 1];
}

TEST(EditorMouse, AClickPlacesTheCursorAndADragSelectsShownInverted) {
    EditorKeys& keys = EditorScript();
    keys.Click(30, 12);
    RunEditor(Letters);
    EXPECT_EQ(State.CursorCol, 30);
    EXPECT_EQ(State.CursorRow, 12);

    EditorKeys& drag = EditorScript();
    // The rectangle runs from the pressed cell to the cell of the latest drag: columns 6 to 8,
    // rows 3 and 4.
    drag.Mouse(Press, 6, 3).Mouse(Drag, 7, 3).Mouse(Drag, 8, 4).Mouse(Release, 8, 4);
    RunEditor(Letters);
    HeadlessBackend& b = drag.Backend();
    // Inverting swaps the two three-bit colours and keeps the bright bit: 0x1E has foreground 6,
    // bright, on background 1, which becomes foreground 1, bright, on 6, so 0x69.
    EXPECT_EQ(ShownAttr(b, 6, 3), 0x69) << "inverted";
    EXPECT_EQ(ShownAttr(b, 8, 4), 0x69);
    EXPECT_EQ(ShownAttr(b, 5, 3), 0x1E) << "outside the rectangle";
    EXPECT_EQ(ShownAttr(b, 9, 4), 0x1E);
    EXPECT_EQ(AttrAt(6, 3), 0x1E) << "the page itself is unchanged";
    EXPECT_EQ(State.CursorCol, 6) << "the cursor stays where the drag began";

    EditorKeys& esc = EditorScript();
    esc.Mouse(Press, 6, 3).Mouse(Drag, 8, 4).Mouse(Release, 8, 4).Key(KeyEsc);
    RunEditor(Letters);
    EXPECT_EQ(ShownAttr(esc.Backend(), 6, 3), 0x1E) << "Esc ends the selection";

    EditorKeys& paste = EditorScript();
    // The cursor is still at (6,3), where the drag began, so the "z" replaces the B alone and not
    // the whole selection.
    paste.Mouse(Press, 6, 3).Mouse(Drag, 8, 4).Mouse(Release, 8, 4).Paste("z");
    RunEditor(Letters);
    EXPECT_EQ(ShownAttr(paste.Backend(), 7, 3), 0x1E) << "a paste is a command: it ends it";
    EXPECT_EQ(RowText(3, 5, 3), "AzC");
}

TEST(EditorMouse, ACopiedRectangleIsPastedOnAnotherPageAndGoesToTheSystemClipboard) {
    EditorKeys& keys = EditorScript();
    keys.Mouse(Press, 6, 3).Mouse(Drag, 8, 4).Mouse(Release, 8, 4).Key(KeyCtrlC);
    keys.Ext(Scan::F3).Key(KeyEnter);  // a new page 2
    // The copy has to outlive the change of page. The cursor cell becomes the top left corner of
    // the pasted block, which fills columns 20 to 22 of rows 10 and 11.
    keys.Click(20, 10).Key(KeyCtrlV);
    RunEditor(Letters);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(RowText(10, 20, 3), "BCD");
    EXPECT_EQ(RowText(11, 20, 3), "GHI");
    EXPECT_EQ(AttrAt(20, 10), 0x1E) << "the attributes come along";
    EXPECT_EQ(RowText(10, 23, 1), " ");
    // As text, the rows are joined by a line feed, with none after the last.
    EXPECT_EQ(keys.Backend().clipboard, "BCD\nGHI");
    EXPECT_FALSE(State.ProjectSaved);
}

TEST(EditorMouse, APastedRectangleIsCutAtThePageEdges) {
    struct Case {
        int col, row;
        std::vector<std::string> rows;  // what lands from (col, row) on
    };
    // The block is three columns by two rows and the last cell of the page is (80,25). From column
    // 79 only two columns fit, so "BCD" lands as "BC"; from row 25 only the first row fits.
    const std::vector<Case> cases = {
        {79, 10, {"BC", "GH"}},  // the right edge
        {10, 25, {"BCD"}},       // the bottom
        {80, 25, {"B"}},         // the corner
        {1, 1, {"BCD", "GHI"}},  // the top left: all of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EditorKeys& keys = EditorScript();
        keys.Mouse(Press, 6, 3).Mouse(Drag, 8, 4).Mouse(Release, 8, 4).Key(KeyCtrlC);
        // Pasting on the new page 2 keeps the source letters out of the way of the checks.
        keys.Ext(Scan::F3).Key(KeyEnter).Click(c.col, c.row).Key(KeyCtrlV);
        RunEditor(Letters);
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(
                RowText(c.row + static_cast<int>(i), c.col, static_cast<int>(c.rows[i].size())),
                c.rows[i]);
        // The row below what landed must be blank, so nothing extra was written. In the two cases
        // that start on row 25 there is no such row, and the check is left out.
        if (c.row + static_cast<int>(c.rows.size()) <= ScreenRows) {
            EXPECT_EQ(RowText(c.row + static_cast<int>(c.rows.size()), c.col, 1), " ");
        }
    }
}

TEST(EditorMouse, CtrlRSelectsFromTheKeyboardAndCtrlXCutsToBlanksInThePageAttribute) {
    EditorKeys& keys = EditorScript();
    // Ctrl+R anchors the selection at the cursor, (5,3). One step right and one down stretch it to
    // (6,4), so "AB" over "FG" is cut.
    keys.Click(5, 3).Key(KeyCtrlR).Ext(Scan::Right).Ext(Scan::Down).Key(KeyCtrlX);
    keys.Click(40, 20).Key(KeyCtrlV);
    RunEditor([] {
        Letters();
        // Set after the letters are written, so the page attribute differs from their 0x1E and the
        // check can tell which of the two the blanked cells took.
        State.PageAttr = 0x17;
    });
    EXPECT_EQ(RowText(3, 5, 5), "  CDE");
    EXPECT_EQ(RowText(4, 5, 5), "  HIJ");
    EXPECT_EQ(AttrAt(5, 3), 0x17);
    EXPECT_EQ(RowText(20, 40, 2), "AB");
    EXPECT_EQ(RowText(21, 40, 2), "FG");

    EditorKeys& undo = EditorScript();
    // Two cells are cut but Ctrl+Z is pressed once, and it has to bring back both the characters
    // and their attribute.
    undo.Click(5, 3).Key(KeyCtrlR).Ext(Scan::Right).Key(KeyCtrlX).Key(KeyCtrlZ);
    RunEditor(Letters);
    EXPECT_EQ(RowText(3, 5, 5), "ABCDE") << "the cut is one step";
    EXPECT_EQ(AttrAt(5, 3), 0x1E);
}

TEST(EditorMouse, PastedTextIsTypedInOverwriteModeAsOneStep) {
    // A case names the text, the clicked cell, the rows expected from that cell on, and whether
    // the notice about cut text must appear.
    struct Case {
        const char* name;
        std::string text;
        int col, row;
        std::vector<std::string> rows;  // from (col, row) on
        bool notice;
    };
    // Each new line starts below the clicked column, not in column 1, and a line end after the
    // last line does not count as text that failed to fit. The euro sign has no place in code page
    // 437 and becomes "?". At column 78 there is room for "wxy" in 78 to 80, so the "z" is lost
    // and the notice comes.
    const std::vector<Case> cases = {
        {"CR LF is one line end", "ab\r\ncd\r\n", 5, 3, {"abCDE", "cdHIJ"}, false},
        {"a lone LF and CR too", "a\nb\rc", 5, 3, {"aBCDE", "bGHIJ", "c"}, false},
        {"UTF-8 to code page 437", "äß€", 5, 3, {"\x84\xE1?DE"}, false},
        {"cut at the right edge", "wxyz", 78, 3, {"wxy"}, true},
        {"cut at the bottom", "1\r\n2\r\n3", 5, 24, {"1", "2"}, true},
    };
    const std::string notice =
        "Der Text passt nicht ganz auf die Seite, der Rest ist abgeschnitten."_cp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorKeys& keys = EditorScript();
        keys.Click(c.col, c.row).Paste(c.text);
        // The notice waits for a key, so the script closes it only in the cases that expect it.
        if (c.notice) keys.Key(KeyEnter);
        RunEditor(Letters);
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(
                RowText(c.row + static_cast<int>(i), c.col, static_cast<int>(c.rows[i].size())),
                c.rows[i]);
        bool shown = false;
        // The notice is closed again by the end of the run, so it is looked for in the screens the
        // backend kept at each key. Every second byte is an attribute and is skipped to get
        // searchable text.
        for (const ScreenImage& s : keys.Backend().seenAtKey) {
            std::string all(s.begin(), s.end());
            std::string chars;
            for (std::size_t k = 0; k < all.size(); k += 2) chars += all[k];
            shown = shown || chars.find(notice) != std::string::npos;
        }
        EXPECT_EQ(shown, c.notice);
        // The main loop has ended here, so the history is used directly. After one Undo nothing
        // may be left, however many characters and lines were pasted.
        EXPECT_TRUE(CanUndo());
        Undo();
        EXPECT_FALSE(CanUndo()) << "the whole paste is one step";
        EXPECT_EQ(RowText(3, 5, 5), "ABCDE");
    }
}

// Ctrl+V pastes what was copied last, here or in another program. A terminal is asked for
// its clipboard only with nothing copied here, and one that gives no text says so.
TEST(EditorMouse, CtrlVPastesWhatWasCopiedLast) {
    struct Case {
        const char* name;
        bool terminal, answers;
        std::string clipboard;             // at the start
        std::vector<std::string> actions;  // "copy" here, or text copied elsewhere
        std::string pasted;                // row 10 from column 20 on
        bool colours, notice;
        int reads;  // of the system clipboard
    };
    const std::string notice = "Kein Text vom Terminal"_cp;
    // A window reads the system clipboard on each Ctrl+V, once, and uses its own rectangle only if
    // nothing was copied elsewhere since. A terminal is not asked while there is a rectangle, so
    // "xyz" copied elsewhere loses to "BCD" with 0 reads.
    const std::vector<Case> cases = {
        {"window: the rectangle copied here", false, true, "", {"copy"}, "BCD", true, false, 1},
        {"window: text copied elsewhere since",
         false,
         true,
         "",
         {"copy", "xyz"},
         "xyz",
         false,
         false,
         1},
        {"window: copied here again after that",
         false,
         true,
         "",
         {"copy", "xyz", "copy"},
         "BCD",
         true,
         false,
         1},
        {"window: nothing here, text elsewhere", false, true, "Hallo", {}, "Hal", false, false, 1},
        {"window: nothing anywhere", false, true, "", {}, "   ", false, false, 1},
        {"terminal: the rectangle, not asked",
         true,
         true,
         "",
         {"copy", "xyz"},
         "BCD",
         true,
         false,
         0},
        {"terminal: nothing here, it answers", true, true, "Hallo", {}, "Hal", false, false, 1},
        {"terminal: nothing here, no answer", true, false, "Hallo", {}, "   ", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorKeys& keys = EditorScript();
        HeadlessBackend& b = keys.Backend();
        // These two switches make the headless backend play a window or a terminal, and a terminal
        // that answers or stays silent.
        b.clipboardAsks = c.terminal;
        b.clipboardReadable = c.answers;
        b.clipboard = c.clipboard;
        // Both kinds of copy go into the script at their own virtual time, so they take effect in
        // the order of the list.
        for (const std::string& a : c.actions) {
            if (a == "copy")
                keys.Mouse(Press, 6, 3).Mouse(Drag, 8, 4).Mouse(Release, 8, 4).Key(KeyCtrlC);
            else
                keys.CopyElsewhere(a);
        }
        keys.Click(20, 10).Key(KeyCtrlV);
        if (c.notice) keys.Key(KeyEnter);
        RunEditor(Letters);
        EXPECT_EQ(RowText(10, 20, 3), c.pasted);
        // The rectangle also goes to the system clipboard as text, so the letters alone would not
        // prove which source was used. Only the rectangle brings 0x1E with it.
        EXPECT_EQ(AttrAt(20, 10) == 0x1E, c.colours);
        EXPECT_EQ(RowText(11, 20, 3) == "GHI", c.colours) << "the second row of the rectangle";
        bool shown = false;
        for (const ScreenImage& s : b.seenAtKey) {
            std::string chars;
            for (std::size_t k = 0; k < s.size(); k += 2) chars += static_cast<char>(s[k]);
            shown = shown || chars.find(notice) != std::string::npos;
        }
        EXPECT_EQ(shown, c.notice);
        EXPECT_EQ(b.clipboardReads, c.reads);
    }
}

TEST(EditorMouse, ADragInABrushPaintsAlongThePathAsTheArrowKeys) {
    // F6, one to the right in the picker (☺), Enter: the character brush.
    EditorKeys& keys = EditorScript();
    keys.Ext(Scan::F6).Ext(Scan::Right).Key(KeyEnter);
    // A drag event may jump several cells; the brush paints those between as well. From (10,5) to
    // (13,5) it fills columns 10 to 13, then goes down column 13 to row 7.
    keys.Mouse(Press, 10, 5).Mouse(Drag, 13, 5).Mouse(Drag, 13, 7);
    // The second drag to the same cell goes nowhere: the Shift key is let go after the path.
    keys.Press(ModLeftShift).Mouse(Drag, 13, 9).Mouse(Drag, 13, 9).Release(ModLeftShift);
    keys.Mouse(Drag, 14, 9).Mouse(Release, 14, 9).Key(KeyEsc);
    RunEditor();
    EXPECT_EQ(RowText(5, 10, 4), "\x01\x01\x01\x01");
    EXPECT_EQ(RowText(6, 13, 1), "\x01");
    EXPECT_EQ(RowText(7, 13, 1), "\x01");
    EXPECT_EQ(RowText(8, 13, 1), " ") << "the left Shift key lifts the brush";
    // Row 9 holds both the cell where the brush came down again and the one the next drag reached.
    EXPECT_EQ(RowText(9, 13, 2), "\x01\x01");
    EXPECT_EQ(RowText(4, 10, 1), " ");

    // The double line brush from the menu: a box drawn with the mouse, then undone.
    EditorKeys& box = EditorScript();
    // Alt stays held while the arrows and Enter choose the item, and is let go only after it.
    box.Press(ModAlt).Ext(Scan::Left).Ext(Scan::Up).Key(KeyEnter).Release(ModAlt);
    box.Mouse(Press, 10, 5).Mouse(Drag, 14, 5).Mouse(Drag, 14, 8).Mouse(Drag, 10, 8);
    box.Mouse(Drag, 10, 5).Mouse(Release, 10, 5).Key(KeyEsc);
    RunEditor();
    // Corners appear where the path turns: at (14,5), (14,8) and (10,8). The path ends at (10,5)
    // without turning there, so the first cell keeps its plain horizontal line.
    EXPECT_EQ(RowText(5, 10, 5), "\xCD\xCD\xCD\xCD\xBB");  // ════╗
    EXPECT_EQ(RowText(6, 14, 1), "\xBA");
    EXPECT_EQ(RowText(8, 10, 5), "\xC8\xCD\xCD\xCD\xBC");  // ╚═══╝
    EXPECT_EQ(RowText(6, 10, 1), "\xBA");

    EditorKeys& undone = EditorScript();
    undone.Press(ModAlt).Ext(Scan::Left).Ext(Scan::Up).Key(KeyEnter).Release(ModAlt);
    undone.Mouse(Press, 10, 5).Mouse(Drag, 14, 5).Mouse(Drag, 14, 8).Mouse(Release, 14, 8);
    // Esc leaves the brush first; then a single Ctrl+Z takes back the whole drawing, turns
    // included.
    undone.Key(KeyEsc).Key(KeyCtrlZ);
    RunEditor();
    EXPECT_EQ(RowTextTrimmed(5), "");
    EXPECT_EQ(RowTextTrimmed(7), "");
    EXPECT_EQ(State.CursorCol, 1) << "where the brush began";
}

TEST(EditorMouse, ClicksInTheMenuBarAndThePicker) {
    // A right click opens the bar; a click on "Seite", then on "zur nächsten Seite".
    EditorKeys& keys = EditorScript();
    // Button 2 is the right one; calls without a button use the left. The presses on the bar and
    // the item act without a release.
    keys.Mouse(Press, 40, 12, 2).Mouse(Release, 40, 12, 2);
    keys.Mouse(Press, 13, 1).Mouse(Press, 12, 4).Key(KeyEnter);  // the page is added
    RunEditor();
    EXPECT_EQ(State.CurrentPage, 2);

    EditorKeys& outside = EditorScript();
    outside.Mouse(Press, 40, 12, 2).Mouse(Press, 70, 20).Keys("x");
    RunEditor();
    // Typing inserts, unlike pasting, so the "x" moves the page number "001" one column to the
    // right.
    EXPECT_EQ(RowTextTrimmed(1), "x001") << "the menu closed, the page is whole";

    EditorKeys& picker = EditorScript();
    // The grid has 32 codes to a row, so row 1, column 2 is 1 * 32 + 2 = 34, and the click puts
    // that character at the cursor, (1,1).
    picker.Ext(Scan::F5).Mouse(Press, 13, 7);  // grid row 1, column 2: code 34
    RunEditor();
    EXPECT_EQ(CharAt(1, 1), 32 + 2);
}

}  // namespace
