// Typing and editing on the page, key by key through the main loop: insert and overwrite
// mode, Enter splitting rows with their indent, Backspace and Del joining rows, the
// questions at a full row or page, and the cursor moves.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "tests/core/EditorScenario.h"

namespace {

const std::string RowFull = "Zeile voll, letztes Zeichen löschen?"_cp;
const std::string PageFull = "Seite voll, letzte Zeile löschen?"_cp;
const std::string TooLong = "Die Zeile ist zu lang!";

// The page as the last Page() prepared it.
ScreenImage& PreparedPage() {
    static ScreenImage page{};
    return page;
}

// Page 1 without its stamp, rows marked below, cursor at (col, row).
std::function<void()> Page(std::vector<std::pair<int, std::string>> rows, int col, int row,
                           Byte pageAttr = 7) {
    return [=] {
        BlankRow(1);
        for (const auto& [r, text] : rows) PutText(r, text);
        State.PageAttr = pageAttr;
        State.CursorCol = static_cast<std::int16_t>(col);
        State.CursorRow = static_cast<std::int16_t>(row);
        PreparedPage() = TextScreen();
    };
}

// Unsaved exactly when the key changed the page.
void ExpectUnsavedOnlyWhenChanged() {
    EXPECT_EQ(State.ProjectSaved, TextScreen() == PreparedPage());
}

void ExpectCursor(int col, int row) {
    EXPECT_EQ(State.CursorCol, col);
    EXPECT_EQ(State.CursorRow, row);
}

TEST(Typing, InsertPushesTheRowAndOverwriteReplaces) {
    EditorScript().Keys("ab");
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowTextTrimmed(1), "ab001");
    ExpectCursor(3, 1);
    EXPECT_FALSE(State.ProjectSaved);
    EditorScript().Ext(Scan::Ins).Keys("ab\x84");
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowTextTrimmed(1), "ab\x84");  // ä typed over the stamp
    EXPECT_TRUE(State.OverwriteMode);
}

TEST(Typing, TypedCharactersTakeTheDrawingColourOrOnlyItsForeground) {
    for (Byte keep : {0, 1}) {
        EditorScript().Ext(Scan::Ins).Keys("x");
        EXPECT_EQ(RunEditor([keep] {
                      WriteCell(1, 1, -1, 0xC2);  // blinking, red background
                      DrawAttr = 0x1E;
                      State.KeepBackground = keep;
                  }),
                  HeadlessBackend::ScriptEndedCode);
        EXPECT_EQ(CharAt(1, 1), 'x');
        EXPECT_EQ(AttrAt(1, 1), keep ? 0xCE : 0x1E);
    }
}

TEST(Typing, ColumnEightyAndTheFullRow) {
    const std::string a79(79, 'A');
    struct Case {
        const char* name;
        std::function<void()> page;
        std::vector<Byte> ext;  // extended keys first
        std::string keys;
        std::string row;  // row 1 afterwards, trimmed
        bool asking;      // the full-row question open when the script ran out
        bool saved;
    };
    const Case cases[] = {
        {"text to 79, typed at 1: no question",
         Page({{1, a79}}, 1, 1),
         {},
         "b",
         "b" + a79,
         false,
         false},
        {"then full: asked", Page({{1, "b" + a79}}, 1, 1), {}, "c", "b" + a79, true, true},
        {"full, Esc: nothing typed",
         Page({{1, "b" + a79}}, 1, 1),
         {},
         "c\x1b",
         "b" + a79,
         false,
         true},
        {"full, Enter: column 80 lost",
         Page({{1, "b" + a79}}, 1, 1),
         {},
         "c\r",
         "cb" + std::string(78, 'A'),
         false,
         false},
        {"insert at 80",
         Page({{1, "x"}}, 1, 1),
         {Scan::End},
         "yz\r",
         "x" + std::string(78, ' ') + "z",
         false,
         false},
        {"overwrite at 80 never asks",
         Page({{1, "b" + a79}}, 1, 1),
         {Scan::Ins, Scan::End},
         "yz",
         "b" + std::string(78, 'A') + "z",
         false,
         false},
        {"overwrite full row never asks",
         Page({{1, "b" + a79}}, 1, 1),
         {Scan::Ins},
         "c",
         "c" + a79,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorKeys& script = EditorScript();
        for (Byte e : c.ext) script.Ext(e);
        script.Keys(c.keys);
        EXPECT_EQ(RunEditor(c.page), HeadlessBackend::ScriptEndedCode);
        EXPECT_EQ(ScreenContains(RowFull), c.asking);
        if (!c.asking) {
            EXPECT_EQ(RowTextTrimmed(1), c.row);
        }
        EXPECT_EQ(State.ProjectSaved, c.saved);
    }
    // The cursor stays in column 80.
    EditorScript().Ext(Scan::End).Keys("pq");
    EXPECT_EQ(RunEditor(Page({}, 1, 1)), HeadlessBackend::ScriptEndedCode);
    ExpectCursor(80, 1);
}

TEST(Enter, SplitsTheRowAndIndentsTheNewOne) {
    // Three blanks, Hallo in 4..8, Welt in 10..13; rows below are marked.
    auto page = Page({{1, "   Hallo Welt"}, {2, "zwei"}, {24, "vierundzwanzig"}}, 10, 1, 0x1F);
    EditorScript().Key(KeyEnter);
    EXPECT_EQ(RunEditor(page), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowTextTrimmed(1), "   Hallo");
    EXPECT_EQ(RowTextTrimmed(2), "   Welt");
    EXPECT_EQ(RowTextTrimmed(3), "zwei");
    EXPECT_EQ(RowTextTrimmed(25), "vierundzwanzig");
    ExpectCursor(4, 2);
    EXPECT_EQ(AttrAt(10, 1), 0x1F);  // emptied by the move
    EXPECT_EQ(AttrAt(1, 2), 0x1F);   // the inserted row
    EXPECT_EQ(AttrAt(4, 2), 7);      // moved cells keep their attribute
    EXPECT_FALSE(ScreenContains(PageFull));
}

TEST(Enter, Cases) {
    const std::string used25 = "letzte";
    struct Case {
        const char* name;
        std::function<void()> page;
        std::vector<Byte> ext;
        std::vector<Byte> keys;
        std::vector<std::string> rows;  // rows 1.. afterwards, trimmed
        int row25Expected;              // 1: "letzte" still in row 25, 0: blank
        int col, row;
    };
    const Case cases[] = {
        {"column 1 of an indented row",
         Page({{1, "   Hallo"}}, 1, 1),
         {},
         {KeyEnter},
         {"", "   Hallo"},
         0,
         4,
         2},
        {"blank row keeps the column",
         Page({{2, "b"}}, 7, 1),
         {},
         {KeyEnter},
         {"", "", "b"},
         0,
         7,
         2},
        {"row 25 changes nothing", Page({{25, "ende"}}, 2, 25), {}, {KeyEnter}, {""}, 0, 2, 25},
        {"full page, Esc",
         Page({{1, "ab"}, {25, used25}}, 2, 1),
         {},
         {KeyEnter, KeyEsc},
         {"ab", ""},
         1,
         1,
         2},
        {"full page, Enter",
         Page({{1, "ab"}, {25, used25}}, 2, 1),
         {},
         {KeyEnter, KeyEnter},
         {"a", "b"},
         0,
         1,
         2},
        {"overwrite only moves",
         Page({{1, "  ab"}, {2, "xy"}}, 4, 1),
         {Scan::Ins},
         {KeyEnter},
         {"  ab", "xy"},
         0,
         3,
         2},
        {"only column 80 used",
         Page({{1, std::string(79, ' ') + "Z"}}, 5, 1),
         {},
         {KeyEnter},
         {"", std::string(79, ' ') + "Z"},
         0,
         80,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorKeys& script = EditorScript();
        for (Byte e : c.ext) script.Ext(e);
        for (Byte k : c.keys) script.Key(k);
        EXPECT_EQ(RunEditor(c.page), HeadlessBackend::ScriptEndedCode);
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(RowTextTrimmed(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
        if (std::string(c.name) != "row 25 changes nothing") {
            EXPECT_EQ(RowTextTrimmed(25), c.row25Expected ? used25 : "");
        } else {
            EXPECT_EQ(RowTextTrimmed(25), "ende");
        }
        ExpectCursor(c.col, c.row);
        EXPECT_FALSE(ScreenContains(PageFull));
        ExpectUnsavedOnlyWhenChanged();
    }
}

TEST(Enter, AUsedLastRowIsAskedAbout) {
    EditorScript().Key(KeyEnter);
    EXPECT_EQ(RunEditor(Page({{1, "ab"}, {25, "z"}}, 2, 1)), HeadlessBackend::ScriptEndedCode);
    EXPECT_TRUE(ScreenContains(PageFull));
}

TEST(Backspace, JoinsRowsAndDeletesLeftOfTheCursor) {
    struct Case {
        const char* name;
        std::function<void()> page;
        std::vector<std::string> rows;  // rows 1..6 afterwards, trimmed
        int col, row;
        bool tooLong;
    };
    const std::string a50(50, 'A'), b31(31, 'B'), b30(30, 'B');
    const Case cases[] = {
        {"abc + def",
         Page({{4, "abc"}, {5, "def"}, {6, "sechs"}}, 1, 5, 0x1F),
         {"", "", "", "abcdef", "sechs", ""},
         4,
         4,
         false},
        {"leading blanks come along",
         Page({{4, "abc"}, {5, "  de"}}, 1, 5),
         {"", "", "", "abc  de", "", ""},
         4,
         4,
         false},
        {"onto a blank row",
         Page({{5, "  de"}, {6, "x"}}, 1, 5),
         {"", "", "", "  de", "x", ""},
         1,
         4,
         false},
        {"exactly 80",
         Page({{1, a50}, {2, b30}}, 1, 2),
         {a50 + b30, "", "", "", "", ""},
         51,
         1,
         false},
        {"under a full row the cursor stays on the page",
         Page({{1, a50 + b30}, {3, "drei"}}, 1, 2),
         {a50 + b30, "drei", "", "", "", ""},
         80,
         1,
         false},
        {"81 is too long",
         Page({{1, a50}, {2, b31}}, 1, 2),
         {a50, b31, "", "", "", ""},
         1,
         2,
         true},
        {"inside a row", Page({{3, "abcdef"}}, 4, 3), {"", "", "abdef", "", "", ""}, 3, 3, false},
        {"beyond the text", Page({{3, "abc"}}, 10, 3), {"", "", "abc", "", "", ""}, 9, 3, false},
        {"column 1 of row 1",
         Page({{1, "abc"}, {2, "d"}}, 1, 1),
         {"abc", "d", "", "", "", ""},
         1,
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorScript().Key(KeyBackspace);
        EXPECT_EQ(RunEditor(c.page), HeadlessBackend::ScriptEndedCode);
        EXPECT_EQ(ScreenContains(TooLong), c.tooLong);
        if (!c.tooLong) {
            for (std::size_t r = 0; r < c.rows.size(); ++r)
                EXPECT_EQ(RowTextTrimmed(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
        }
        ExpectCursor(c.col, c.row);
        ExpectUnsavedOnlyWhenChanged();
    }
    // The joined row 25 comes in blank in the page attribute; the freed cell likewise.
    EditorScript().Key(KeyBackspace);
    RunEditor(Page({{4, "abc"}, {5, "def"}, {25, "unten"}}, 1, 5, 0x1F));
    EXPECT_EQ(RowTextTrimmed(24), "unten");
    EXPECT_EQ(RowTextTrimmed(25), "");
    EXPECT_EQ(AttrAt(40, 25), 0x1F);
    EXPECT_EQ(AttrAt(4, 4), 7);  // the moved d keeps its attribute
    EditorScript().Key(KeyBackspace);
    RunEditor(Page({{3, "abcdef"}}, 4, 3, 0x1F));
    EXPECT_EQ(AttrAt(6, 3), 7);  // the blank after the text moved along with it
    EXPECT_EQ(AttrAt(7, 3), 0x1F);
    // Too long: Enter at the notice, and nothing is joined.
    EditorScript().Key(KeyBackspace).Key(KeyEnter);
    RunEditor(Page({{1, a50}, {2, b31}}, 1, 2));
    EXPECT_FALSE(ScreenContains(TooLong));
    EXPECT_EQ(RowTextTrimmed(1), a50);
    EXPECT_EQ(RowTextTrimmed(2), b31);
}

TEST(Del, DeletesAtTheCursorOrJoinsTheNextRow) {
    struct Case {
        const char* name;
        std::function<void()> page;
        std::vector<std::string> rows;  // rows 1..3 afterwards, trimmed
        int col, row;
        bool tooLong;
    };
    const std::string a60(60, 'A');
    const Case cases[] = {
        {"a character", Page({{1, "abcdef"}}, 2, 1, 0x1F), {"acdef", "", ""}, 2, 1, false},
        {"Hello + World",
         Page({{1, "Hello"}, {2, "   World"}, {3, "drei"}}, 6, 1),
         {"HelloWorld", "drei", ""},
         6,
         1,
         false},
        {"blank next row removed",
         Page({{1, "ab"}, {3, "drei"}}, 5, 1),
         {"ab", "drei", ""},
         3,
         1,
         false},
        {"blank row joins from the cursor",
         Page({{2, "  xy"}}, 7, 1),
         {"      xy", "", ""},
         7,
         1,
         false},
        {"too long",
         Page({{1, a60}, {2, std::string(30, 'B')}}, 61, 1),
         {a60, std::string(30, 'B'), ""},
         61,
         1,
         true},
        {"right of the text on row 25",
         Page({{24, "x"}, {25, "abc"}}, 9, 25),
         {"", "", ""},
         9,
         25,
         false},
        {"on row 25", Page({{25, "abc"}}, 1, 25), {"", "", ""}, 1, 25, false},
        {"column 80",
         Page({{1, std::string(79, 'A') + "Z"}}, 80, 1),
         {std::string(79, 'A'), "", ""},
         80,
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorScript().Ext(Scan::Del);
        EXPECT_EQ(RunEditor(c.page), HeadlessBackend::ScriptEndedCode);
        EXPECT_EQ(ScreenContains(TooLong), c.tooLong);
        if (!c.tooLong) {
            for (std::size_t r = 0; r < c.rows.size(); ++r)
                EXPECT_EQ(RowTextTrimmed(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
        }
        ExpectCursor(c.col, c.row);
        ExpectUnsavedOnlyWhenChanged();
    }
    EditorScript().Ext(Scan::Del);
    RunEditor(Page({{1, "abcdef"}}, 2, 1, 0x1F));
    EXPECT_EQ(AttrAt(6, 1), 7);     // the blank after the text moved along with it
    EXPECT_EQ(AttrAt(7, 1), 0x1F);  // the cell it left
    EditorScript().Ext(Scan::Del);
    RunEditor(Page({{24, "x"}, {25, "abc"}}, 9, 25));
    EXPECT_EQ(RowTextTrimmed(24), "x");
    EXPECT_EQ(RowTextTrimmed(25), "abc");
}

TEST(Cursor, MovesStopAtTheEdgesAndChangeNothing) {
    struct Case {
        Byte scan;
        int fromCol, fromRow, toCol, toRow;
    };
    const Case cases[] = {
        {Scan::Left, 1, 5, 1, 5},   {Scan::Left, 9, 5, 8, 5}, {Scan::Right, 80, 5, 80, 5},
        {Scan::Right, 9, 5, 10, 5}, {Scan::Up, 9, 1, 9, 1},   {Scan::Up, 9, 5, 9, 4},
        {Scan::Down, 9, 25, 9, 25}, {Scan::Down, 9, 5, 9, 6}, {Scan::Home, 9, 5, 1, 5},
        {Scan::End, 9, 5, 80, 5},   {Scan::PgUp, 9, 5, 9, 1}, {Scan::PgDn, 9, 5, 9, 25},
    };
    for (const Case& c : cases) {
        EditorKeys& keys = EditorScript().Ext(c.scan);
        EXPECT_EQ(RunEditor([&] {
                      State.CursorCol = static_cast<std::int16_t>(c.fromCol);
                      State.CursorRow = static_cast<std::int16_t>(c.fromRow);
                  }),
                  HeadlessBackend::ScriptEndedCode);
        ExpectCursor(c.toCol, c.toRow);
        EXPECT_EQ(keys.Backend().lastPresented.CursorCol, c.toCol);
        EXPECT_EQ(keys.Backend().lastPresented.CursorRow, c.toRow);
        EXPECT_TRUE(State.ProjectSaved);
        EXPECT_EQ(RowTextTrimmed(1), "001");
    }
}

TEST(Insert, TogglesTheCursorShapeAndTheModeOnTheMenuBar) {
    struct Case {
        int presses;
        Byte overwrite;
        int start;
        std::string mode;
    };
    const Case cases[] = {{1, 1, 3, "<Über>"_cp}, {2, 0, 5, "<Einf>"}};
    for (const Case& c : cases) {
        EditorKeys& keys = EditorScript();
        for (int i = 0; i < c.presses; ++i) keys.Ext(Scan::Ins);
        EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
        EXPECT_EQ(State.OverwriteMode, c.overwrite);
        EXPECT_EQ(keys.Backend().lastPresented.CursorStart, c.start);
        EXPECT_EQ(keys.Backend().lastPresented.CursorEnd, 7);
        EditorKeys& withMenu = EditorScript();
        for (int i = 0; i < c.presses; ++i) withMenu.Ext(Scan::Ins);
        withMenu.Press(ModAlt);
        EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
        EXPECT_EQ(RowText(1, 38, 6), c.mode);
        EXPECT_TRUE(State.ProjectSaved);
    }
}

}  // namespace
