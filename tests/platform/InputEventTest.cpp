// Mouse and paste events travel with the keys: each one as the key 0, Scan::Input, its
// details taken when that key is read, so that events and keys keep their order.
#include <gtest/gtest.h>

#include "platform/Console.h"
#include "platform/InputEvents.h"
#include "platform/KeyQueue.h"
#include "tests/support/Scenario.h"

namespace {

TEST(InputEventTest, EventsKeepTheirOrderWithKeysAndBelongToTheirKey) {
    FreshHeadless();
    PushKey('a');
    PushInputEvent({InputEvent::Press, 0, 5, 7, {}});
    PushKey(static_cast<Byte>(Scan::Input));  // the character 240 is a plain key, no event
    PushInputEvent({InputEvent::Paste, 0, 1, 1, "x\r\ny"});
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), Scan::Input);
    EXPECT_EQ(LastInputEvent().kind, InputEvent::Press);
    EXPECT_EQ(LastInputEvent().Col, 5);
    EXPECT_EQ(LastInputEvent().Row, 7);
    EXPECT_EQ(ReadKey(), Scan::Input);
    EXPECT_EQ(LastInputEvent().kind, InputEvent::Press);  // still the mouse
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), Scan::Input);
    EXPECT_EQ(LastInputEvent().kind, InputEvent::Paste);
    EXPECT_EQ(LastInputEvent().Text, "x\r\ny");
}

TEST(InputEventTest, ClearingTheKeysDropsTheWaitingEvents) {
    FreshHeadless();
    PushInputEvent({InputEvent::Press, 0, 2, 2, {}});
    ClearKeyQueue();
    PushInputEvent({InputEvent::Release, 0, 9, 9, {}});
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), Scan::Input);
    EXPECT_EQ(LastInputEvent().kind, InputEvent::Release);
    EXPECT_EQ(LastInputEvent().Col, 9);
}

TEST(InputEventTest, AHighlightIsShownInvertedWithoutChangingTheCells) {
    HeadlessBackend& backend = FreshHeadless();
    TextScreen()[CellOffset(3, 2) + 1] = 0x1E;  // yellow on blue
    SetHighlight(4, 3, 2, 2);                   // corners in any order
    PresentScreen();
    const ScreenImage& shown = *backend.lastPresented.Screen;
    EXPECT_EQ(shown[CellOffset(3, 2) + 1],
              0x69);  // light blue on brown: colours swapped, brightness kept
    EXPECT_EQ(shown[CellOffset(4, 3) + 1], 0x70);
    EXPECT_EQ(shown[CellOffset(5, 3) + 1], 0x07);  // outside
    EXPECT_EQ(TextScreen()[CellOffset(3, 2) + 1], 0x1E);
    ClearHighlight();
    PresentScreen();
    EXPECT_EQ((*backend.lastPresented.Screen)[CellOffset(4, 3) + 1], 0x07);
}

}  // namespace
