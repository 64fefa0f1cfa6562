// Text output in an output area, line insertion and deletion, colours and keys.
#include <gtest/gtest.h>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "tests/support/Scenario.h"

namespace {

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override { backend = &FreshHeadless(); }
    HeadlessBackend* backend = nullptr;
};

TEST_F(ConsoleTest, TextWrapsAndScrollsInsideTheOutputArea) {
    SetOutputArea(11, 6, 15, 7);  // 5 columns, 2 rows
    DrawAttr = 0x1E;
    WriteText("abcdefgh");  // wraps after five
    EXPECT_EQ(RowText(6, 11, 5), "abcde");
    EXPECT_EQ(RowText(7, 11, 3), "fgh");
    WriteText("ij");  // fills the last row; the wrap waits for the next character
    EXPECT_EQ(RowText(6, 11, 5), "abcde");
    EXPECT_EQ(RowText(7, 11, 5), "fghij");
    WriteText("N");  // below the last row the area scrolls up
    EXPECT_EQ(RowText(6, 11, 5), "fghij");
    EXPECT_EQ(RowText(7, 11, 5), "N    ");
    EXPECT_EQ(AttrAt(12, 7), 0x1E);  // the new row is blank in DrawAttr
    // Nothing outside the area changed.
    EXPECT_EQ(CharAt(10, 6), ' ');
    EXPECT_EQ(CharAt(16, 6), ' ');
    EXPECT_EQ(AttrAt(16, 7), 7);
    EXPECT_EQ(CharAt(11, 5), ' ');
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursor) {
    SetOutputArea(1, 1, 80, 25);
    WriteText("abc\rX");  // CR: first column
    EXPECT_EQ(RowText(1, 1, 3), "Xbc");
    WriteText("\nY");  // LF: next row, same column
    EXPECT_EQ(CharAt(2, 2), 'Y');
    WriteText("\b\b\b\bZ");  // BS: one left, never past the first column
    EXPECT_EQ(CharAt(1, 2), 'Z');
    EXPECT_EQ(CharAt(2, 2), 'Y');
    WriteText("\a");
    EXPECT_EQ(backend->bells, 1);
    EXPECT_EQ(CharAt(2, 2), 'Y');  // the bell writes nothing
}

TEST_F(ConsoleTest, LineFeedOnTheLastRowScrolls) {
    SetOutputArea(1, 1, 80, 3);
    WriteText("one\r\ntwo\r\nthree\r\nfour");
    EXPECT_EQ(RowTextTrimmed(1), "two");
    EXPECT_EQ(RowTextTrimmed(2), "three");
    EXPECT_EQ(RowTextTrimmed(3), "four");
    EXPECT_EQ(RowTextTrimmed(4), "");
}

TEST_F(ConsoleTest, InsertAndDeleteLineStayInTheArea) {
    for (int r = 1; r <= 5; ++r) {
        GotoXY(1, r);
        WriteChar(static_cast<Byte>('0' + r));
    }
    SetOutputArea(1, 2, 80, 4);  // rows 2..4
    DrawAttr = 0x47;
    GotoXY(1, 1);  // screen row 2
    InsertLine();
    EXPECT_EQ(std::string() + char(CharAt(1, 1)) + char(CharAt(1, 2)) + char(CharAt(1, 3)) +
                  char(CharAt(1, 4)) + char(CharAt(1, 5)),
              "1 235");  // row 4 of the area ("4") is lost, row 5 outside untouched
    EXPECT_EQ(AttrAt(1, 2), 0x47);
    DeleteLine();
    EXPECT_EQ(std::string() + char(CharAt(1, 2)) + char(CharAt(1, 3)) + char(CharAt(1, 4)) +
                  char(CharAt(1, 5)),
              "23 5");
    EXPECT_EQ(AttrAt(40, 4), 0x47);
}

TEST_F(ConsoleTest, ClearFillsTheAreaAndHomesTheCursor) {
    SetOutputArea(5, 5, 6, 6);
    DrawAttr = 0x70;
    GotoXY(2, 2);
    ClearOutputArea();
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 1);
    EXPECT_EQ(AttrAt(5, 5), 0x70);
    EXPECT_EQ(AttrAt(6, 6), 0x70);
    EXPECT_EQ(AttrAt(7, 6), 7);
}

TEST_F(ConsoleTest, ForegroundAndBackgroundFormulas) {
    struct Case {
        Byte before;
        bool foreground;
        int colour;
        Byte after;
    } cases[] = {
        {0x07, true, 14, 0x0E}, {0x17, true, 16 + 4, 0x94}, {0xF7, true, 1, 0x71},
        {0x07, false, 1, 0x17}, {0x8F, false, 9, 0x9F},     {0x70, false, 0, 0x00},
    };
    for (const Case& c : cases) {
        DrawAttr = c.before;
        c.foreground ? SetForeground(c.colour) : SetBackground(c.colour);
        EXPECT_EQ(DrawAttr, c.after) << int(c.before) << " " << c.colour;
    }
}

TEST_F(ConsoleTest, ExtendedKeysComeAsZeroThenScanCode) {
    backend->Key('a').Ext(Scan::F1).Key(KeyEnter);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressed());  // the scan code waits at once
    EXPECT_EQ(ReadKey(), Scan::F1);
    EXPECT_EQ(ReadKey(), KeyEnter);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(ConsoleTest, ModifiersArePolledNotQueued) {
    backend->Press(ModAlt, 100).Release(ModAlt, 200).Press(ModRightShift, 300);
    EXPECT_FALSE(AltHeld());
    Delay(150);
    EXPECT_TRUE(AltHeld());
    EXPECT_FALSE(LeftShiftHeld());
    Delay(100);
    EXPECT_FALSE(AltHeld());
    Delay(100);
    EXPECT_TRUE(RightShiftHeld());
    EXPECT_FALSE(KeyPressed());  // no key was queued by the modifiers
}

TEST_F(ConsoleTest, ToneUsesTheDivisorOfTheTimerClock) {
    ToneOn(523);
    ToneOn(523);  // already on at that pitch: nothing new
    ToneOff();
    ASSERT_EQ(backend->tones.size(), 2u);
    EXPECT_EQ(backend->tones[0].divisor, 1193181u / 523u);
    EXPECT_EQ(backend->tones[1].divisor, 0u);
}

TEST_F(ConsoleTest, CtrlBreakEndsAKeyReadOnlyWhenTheCheckIsOn) {
    backend->Event({ScriptEvent::CtrlBreak, 0, 0}).Key('x');
    SetCtrlBreakCheck(false);
    EXPECT_EQ(ReadKey(), 3);  // just a control character
    EXPECT_EQ(ReadKey(), 'x');

    FreshHeadless().Event({ScriptEvent::CtrlBreak, 0, 0});
    SetCtrlBreakCheck(true);
    auto code = RunUntilHalt([] { ReadKey(); });
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(RowText(1, 1, 2), "^C");
}

TEST_F(ConsoleTest, AnEndRequestReadsAsEscButNeverSplitsAnExtendedKey) {
    backend->Ext(Scan::Up);
    EXPECT_EQ(ReadKey(), 0);
    RequestEnd();
    EXPECT_EQ(ReadKey(), Scan::Up);
    EXPECT_EQ(ReadKey(), KeyEsc);
    EXPECT_TRUE(KeyPressed());
    ClearEndRequest();
    EXPECT_FALSE(KeyPressed());
}

TEST_F(ConsoleTest, KeysTypedBeforeAnEndRequestCannotAnswerTheClosingQuestions) {
    backend->Key(KeyEnter).Key('x', 0);
    EXPECT_TRUE(KeyPressed());  // Enter is waiting when the window is closed
    RequestEnd();
    EXPECT_EQ(ReadKey(), KeyEsc);
    ClearEndRequest();
    backend->Key(KeyEsc, 100);
    EXPECT_EQ(ReadKey(), 'x');  // still scripted after the request: a key of its own
    EXPECT_EQ(ReadKey(), KeyEsc);
}

TEST(Cp437Test, LiteralsAndConversions) {
    constexpr auto hint = "Weiter mit [<─┘]"_cp;
    static_assert(hint.size() == 16);
    EXPECT_EQ(std::string_view(hint).substr(12, 3), "<\xC4\xD9");
    EXPECT_EQ(std::string("Grüße ☺ ß"_cp),
              "Gr\x81\xE1"
              "e \x01 \xE1");
    // All 256 codes go to UTF-8 and back unchanged, controls as their glyphs.
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    std::string utf8 = cp437::ToUtf8(all);
    EXPECT_EQ(utf8.find('\x1b'), std::string::npos);
    EXPECT_EQ(cp437::FromUtf8(utf8), all);
    EXPECT_EQ(cp437::FromUtf8("€"), "?");
    EXPECT_EQ(cp437::FromUtf8("\x81"), "\x81");  // not UTF-8: taken as CP437
    EXPECT_TRUE(cp437::IsUtf8NotAscii("Größe"));
    EXPECT_FALSE(cp437::IsUtf8NotAscii("plain"));
    EXPECT_FALSE(cp437::IsUtf8NotAscii("Gr\x94\xE1"));
    // Every code point converts as FromUnicode says, look-alikes and controls included.
    for (char32_t u = 1; u < 0x2700; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        std::string one;
        cp437::AppendUtf8(one, u);
        const int code = cp437::FromUnicode(u);
        ASSERT_EQ(cp437::FromUtf8(one), std::string(1, code < 0 ? '?' : static_cast<char>(code)))
            << std::hex << static_cast<unsigned>(u);
    }
}

}  // namespace
