// The info screen at the start of the editor, over page 1, and from the Projekt menu.
#include <gtest/gtest.h>

#include "core/MainLoop.h"
#include "core/StartUp.h"
#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "tests/editor/BrushScreens.h"

namespace {

TEST(InfoScreenStart, ShownOverPageOneAtStartAndFromTheMenu) {
    // Started as a person starts it: the info screen waits for its own Enter.
    HeadlessBackend& backend = FreshHeadless();
    // One event every 10 ms, as a person types; the Alt release goes with the Enter.
    backend.Key('x', 10).Key(KeyEnter, 20);  // x does not close it
    // Info is the second last item of Projekt, nine steps down from "neu erstellen".
    backend.Press(ModAlt, 30);
    for (int i = 0; i < 9; ++i) backend.Ext(Scan::Down, 40 + 10 * i);
    backend.Key(KeyEnter, 130).Release(ModAlt, 130).Key(KeyEsc, 140);
    std::optional<int> code = RunUntilHalt([] {
        InitPresenter();
        StartUp();
        MainLoop();
    });
    EXPECT_EQ(code, HeadlessBackend::ScriptEndedCode);
    const auto& seen = backend.seenAtKey;
    ASSERT_GE(seen.size(), 2u);
    for (int k : {0, 1}) {
        EXPECT_TRUE(Contains(seen[k], " Information ")) << k;
        EXPECT_EQ(TextOf(seen[k], 1, 1, 3), "001") << "page 1 beside the window";
    }
    EXPECT_TRUE(Contains(seen.back(), " Information ")) << "opened from the menu";
    EXPECT_EQ(RowTextTrimmed(1), "001") << "nothing typed: x went to the info screen";
    EXPECT_FALSE(ScreenContains(" Information "));
}

}  // namespace
