// Undo and redo from the keyboard of the editor: Ctrl+Z and Ctrl+Y.
#include <gtest/gtest.h>

#include "state/ProgramState.h"
#include "tests/core/EditorScenario.h"

namespace {

// Types text through the main loop and takes it back or restores it, first with the keys, then
// through the menu. Each typed character is a step of its own, and undoing all of them also makes
// the project count as saved again. Every part begins with a new EditorScript, so no history
// carries over.
TEST(EditorUndo, CtrlZUndoesOneCommandAndCtrlYRedoesIt) {
    EditorKeys& keys = EditorScript();
    // Row 2 is empty, so the result stands there without the page number.
    keys.Ext(Scan::Down).Keys("abc").Key(KeyCtrlZ).Key(KeyCtrlZ);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowTextTrimmed(2), "a");
    EXPECT_EQ(State.CursorCol, 2) << "where the undone character was typed";
    EXPECT_FALSE(State.ProjectSaved);

    EditorKeys& again = EditorScript();
    // The fourth Ctrl+Z finds nothing to undo and must not spoil the redo: Ctrl+Y still brings
    // back the "a".
    again.Keys("abc").Key(KeyCtrlZ).Key(KeyCtrlZ).Key(KeyCtrlZ).Key(KeyCtrlZ).Key(KeyCtrlY);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowTextTrimmed(1), "a001") << "typed before the page number";
    EXPECT_FALSE(State.ProjectSaved);

    EditorKeys& back = EditorScript();
    back.Keys("x").Key(KeyCtrlZ);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowTextTrimmed(1), "001");
    EXPECT_TRUE(State.ProjectSaved) << "the new project as it began";
}

TEST(EditorUndo, TheZeichenMenuUndoesAndRedoes) {
    EditorKeys& keys = EditorScript();
    keys.Keys("ab").Press(ModAlt).Ext(Scan::Right).Ext(Scan::Right).Ext(Scan::Down);
    keys.Ext(Scan::Down).Key(KeyEnter).Release(ModAlt);  // rückgängig
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowTextTrimmed(1), "a001");

    EditorKeys& redo = EditorScript();
    // Ctrl+Z comes first because there must be something to redo; that item lies one step below
    // undo.
    redo.Keys("ab").Key(KeyCtrlZ).Press(ModAlt).Ext(Scan::Right).Ext(Scan::Right);
    redo.Ext(Scan::Down).Ext(Scan::Down).Ext(Scan::Down).Key(KeyEnter).Release(ModAlt);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowTextTrimmed(1), "ab001");
}

}  // namespace
