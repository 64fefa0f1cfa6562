// The character picker reached from the editor: F5 and the Zeichen menu type the chosen
// character, and both open where the picker was left.
#include <gtest/gtest.h>

#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "tests/core/EditorScenario.h"
#include "tests/editor/BrushScreens.h"

namespace {

TEST(CharPickerScenario, F5AndTheMenuTypeTheChosenCharacter) {
    EditorKeys& keys = EditorScript();
    keys.Ext(Scan::F5).Ext(Scan::Right).Ext(Scan::Right).Ext(Scan::Right).Key(KeyEnter);  // ♥
    keys.Press(ModAlt).Ext(Scan::Right).Ext(Scan::Right);                                 // Zeichen
    keys.Ext(Scan::Down).Key(KeyEnter).Release(ModAlt);  // Sonderzeichen
    keys.Key(KeyEnter);                                  // ♥ again
    keys.Ext(Scan::F5).Key(KeyEsc);                      // nothing typed
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowTextTrimmed(1), "♥♥001"_cp.str());
    const auto& seen = keys.Backend().seenAtKey;
    EXPECT_TRUE(Contains(seen.at(1), "  Zeichen  ")) << "the F5 title";
    EXPECT_TRUE(Contains(seen.at(9), "═ Zeichen ═"_cp)) << "the menu's title";
    EXPECT_EQ(AttrAt(13, 5), 7) << "the page under the picker is back";
}

}  // namespace
