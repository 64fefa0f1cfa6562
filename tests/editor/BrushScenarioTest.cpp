// The brushes reached from the editor: by function key, from the picker and the menu, and
// what follows their end (the menu opening at once while Alt is held).
#include <gtest/gtest.h>

#include <vector>

#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "tests/core/EditorScenario.h"
#include "tests/editor/BrushScreens.h"

namespace {

// Page 1 without its stamp, the cursor at (10, 5).
void Prepare() {
    BlankRow(1);
    State.CursorCol = 10;
    State.CursorRow = 5;
}

TEST(BrushScenario, AltHeldEndsTheBrushAndOpensTheMenuAtOnce) {
    // F6: the picker (one to the right: ☺), then the brush two cells down.
    EditorKeys& keys = EditorScript();
    keys.Ext(Scan::F6).Ext(Scan::Right).Key(KeyEnter).Ext(Scan::Down).Ext(Scan::Down);
    keys.Press(ModAlt).Key(KeyEsc).Release(ModAlt);  // Esc closes the menu
    keys.Keys("x");                                  // typed in the editor again
    EXPECT_EQ(RunEditor(Prepare), HeadlessBackend::ScriptEndedCode);
    const auto& seen = keys.Backend().seenAtKey;
    EXPECT_TRUE(Contains(seen.at(seen.size() - 2), "  Projekt  ")) << "the menu was open";
    for (int row : {5, 6}) EXPECT_EQ(CharAt(10, row), 0x01) << row;
    EXPECT_EQ(RowTextTrimmed(7), std::string(9, ' ') + "x\x01");
    EXPECT_EQ(State.CursorCol, 11);
}

TEST(BrushScenario, AnIdleBrushSleepsUntilAKeyOrShiftComes) {
    EditorKeys& keys = EditorScript();
    HeadlessBackend& backend = keys.Backend();
    keys.Ext(Scan::F7);
    backend.Ext(Scan::Right, 10'000).Press(ModLeftShift, 20'000).Ext(Scan::Right, 20'010);
    backend.Release(ModLeftShift, 20'020).Key(KeyEsc, 30'000);
    EXPECT_EQ(RunEditor(Prepare), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(State.CursorCol, 12);
    EXPECT_LE(backend.wakeUps, 12);
}

TEST(BrushScenario, F4InsideTheColourBrushChangesItsColour) {
    // F7 in DrawAttr 7; inside it F4, one to the right in the palette (dark grey), Enter;
    // then the brush goes on.
    EditorKeys& keys = EditorScript();
    keys.Keys("ab").Ext(Scan::Left).Ext(Scan::Left);
    keys.Ext(Scan::F7).Ext(Scan::F4).Ext(Scan::Right).Key(KeyEnter).Ext(Scan::Right);
    keys.Ext(Scan::Right).Key(KeyEsc);
    EXPECT_EQ(RunEditor(Prepare), HeadlessBackend::ScriptEndedCode);
    EXPECT_TRUE(Contains(keys.Backend().seenAtKey.at(6), " Farbpalette "));
    EXPECT_EQ(DrawAttr, 0x08);
    EXPECT_EQ(RowText(5, 10, 2), "ab");
    EXPECT_EQ(AttrAt(10, 5), 0x08);
    EXPECT_EQ(AttrAt(11, 5), 0x08);
    EXPECT_EQ(State.CursorCol, 12);
}

TEST(BrushScenario, MenuItemsStartTheirBrushes) {
    // Pinsel is the fourth menu and opens on its character picker; above it the single and
    // the double line brush, below it (after a separator) colour, blink on, blink off.
    struct Case {
        const char* what;
        std::vector<Byte> moves;
        Byte cellAfterRight;  // (10, 5) after one step to the right
        Byte attrAfterRight;
    } cases[] = {
        {"Linienpinsel ────", {Scan::Up, Scan::Up}, 0xC4, 0x07},
        {"Linienpinsel ════", {Scan::Up}, 0xCD, 0x07},
        {"Zeichen blinken", {Scan::Down, Scan::Down}, 'a', 0x87},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorKeys& keys = EditorScript();
        keys.Keys("a").Ext(Scan::Left);
        keys.Press(ModAlt).Ext(Scan::Left);  // from Projekt round to Pinsel
        for (Byte m : c.moves) keys.Ext(m);
        keys.Key(KeyEnter).Release(ModAlt).Ext(Scan::Right).Key(KeyEsc);
        EXPECT_EQ(RunEditor(Prepare), HeadlessBackend::ScriptEndedCode);
        EXPECT_EQ(CharAt(10, 5), c.cellAfterRight);
        EXPECT_EQ(AttrAt(10, 5), c.attrAfterRight);
        EXPECT_EQ(State.CursorCol, 11);
    }
}

}  // namespace
