// Message boxes (questions and notices): geometry, keys and the way without a screen;
// InputBox editing.
#include <gtest/gtest.h>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "tests/support/Scenario.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

// The unanswered keys x and F1 come first, so the notice has to stay open until Enter, and
// seenAtKey[0] holds the screen as it was when x was read.
TEST(MessageBoxTest, GeometryTextsAndRestoredScreen) {
    HeadlessBackend& b = FreshHeadless();
    b.Key('x', 100).Ext(Scan::F1, 100).Key(KeyEnter, 200);
    ScreenImage before = TextScreen();
    DrawAttr = 0x1E;
    Notice("Die Zeile ist zu lang!");
    ASSERT_FALSE(b.seenAtKey.empty());
    const ScreenImage& seen = b.seenAtKey[0];  // the box as the first key found it
    auto at = [&](int c, int r) { return seen[CellOffset(c, r)]; };
    EXPECT_EQ(at(28, 9), 0xC9);  // column 40 - (22 + 3) div 2, width 26
    // The right edge is 28 + 26 - 1 = 53, and the lower corner must stand in the same column.
    EXPECT_EQ(at(53, 9), 0xBB);
    EXPECT_EQ(at(53, 13), 0xBC);
    std::string row10, row12;
    // Columns 29 to 52 are the 24 cells between the side frames: a blank, the 22 characters and a
    // blank.
    for (int c = 29; c <= 52; ++c) {
        row10 += static_cast<char>(at(c, 10));
        row12 += static_cast<char>(at(c, 12));
    }
    EXPECT_EQ(row10, " Die Zeile ist zu lang! ");
    // The hint is set to the right: 7 blanks, its 16 characters and 1 blank fill the 24 cells. The
    // count works only because the _cp literal gives one byte for each frame glyph.
    EXPECT_EQ(row12, std::string(7, ' ') + std::string("Weiter mit [<─┘]"_cp) + " ");
    EXPECT_EQ(seen[CellOffset(30, 11) + 1], 0x70);
    EXPECT_TRUE(TextScreen() == before);
    EXPECT_EQ(DrawAttr, 0x1E);
}

TEST(MessageBoxTest, EscGivesFalseEnterTrueAndOtherKeysAreSkipped) {
    // One script answers both questions. Esc ends the first, so y and Enter are left for the
    // second, which skips y and takes Enter as consent.
    FreshHeadless().Keys("ab ").Ext(Scan::Down).Key(KeyEsc).Key('y').Key(KeyEnter);
    EXPECT_FALSE(Ask("Frage?", "Nein mit [Esc]", "Ja"));
    EXPECT_EQ(CursorStartLine(), 5);  // the editing cursor again (insert mode)
    EXPECT_TRUE(Ask("Frage?", "Nein mit [Esc]", "Ja"));
}

TEST(MessageBoxTest, WithoutAScreenQuestionsAreDeclinedAndNoticesWrittenWithTheirSecondLine) {
    FreshHeadless();
    // The switch holds until it is turned off again below; left on, it would keep later boxes from
    // being drawn.
    SendMessagesToStderr(true);
    testing::internal::CaptureStderr();
    Notice("Eins", "zwei");
    // The kind decides, not the words of a hint.
    EXPECT_FALSE(Ask("Frage?",
                     "Zur\x81"
                     "ck mit [ESC]",
                     "Ja"));
    // The empty second line must leave no blank behind "Drei", and the hint for the key must not
    // be written at all. No keys are scripted, because nothing may wait for one here.
    Notice("Drei", "", "Weiter mit Esc");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(DeclinedQuestions(), 1);
    SendMessagesToStderr(false);
    EXPECT_EQ(err, "presenter: Eins zwei\npresenter: Frage?\npresenter: Drei\n");
}

// One row of the table for InputBoxTest. The keys have to end with Enter or Esc: the test does not
// use RunUntilHalt, so a script that runs out would throw HaltSignal out of the test body.
struct InputCase {
    const char* name;
    std::string initial;
    int maxLength;
    std::function<void(HeadlessBackend&)> keys;
    bool result;
    std::string text;
};

class InputBoxTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputBoxTest, Edits) {
    const InputCase& c = GetParam();
    HeadlessBackend& b = FreshHeadless();
    c.keys(b);
    // The same string carries the initial text in and the edited text out, also after Esc, where
    // the trimmed initial text is expected.
    CountedString text = c.initial;
    EXPECT_EQ(InputBox(" Titel ", "Name: ", c.maxLength, text), c.result);
    EXPECT_EQ(text, c.text);
}

// The returned function keeps its own copy of s, since it runs long after the argument is gone,
// and adds the Enter that ends the input.
auto Type(std::string s) {
    return [s](HeadlessBackend& b) { b.Keys(s).Key(KeyEnter); };
}

// The cursor starts behind the initial text. In a full field it stays on the last position after
// typing there: from "abcde", Left puts it on e, X gives "abcdX" and Y then replaces X, so the
// result is "abcdY". In the same way 60 x with a limit of 50 keep a field of 60: Backspace leaves
// 59, y fills the last place and z replaces it. The names become test names, so they must be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputBoxTest,
    ::testing::Values(
        InputCase{"Typed", "", 10, Type("abc"), true, "abc"},
        InputCase{"Trimmed", "", 10, Type("  ab  "), true, "ab"},
        InputCase{"BlanksOnly", "", 10, Type("   "), true, ""},
        InputCase{"EscGivesInitialTrimmed", " alt ", 10,
                  [](HeadlessBackend& b) { b.Keys("xyz").Key(KeyEsc); }, false, "alt"},
        InputCase{"FullFieldLastPositionReplaced", "abcde", 5,
                  [](HeadlessBackend& b) { b.Ext(Scan::Left).Keys("XY").Key(KeyEnter); }, true,
                  "abcdY"},
        InputCase{"FullTextCursorAfterEndChangesNothing", "abcde", 5, Type("X"), true, "abcde"},
        InputCase{
            "InsertInMiddlePushesLastOut", "abcde", 5,
            [](HeadlessBackend& b) { b.Ext(Scan::Home).Ext(Scan::Right).Keys("X").Key(KeyEnter); },
            true, "aXbcd"},
        InputCase{
            "OverwriteMode", "abcde", 8,
            [](HeadlessBackend& b) { b.Ext(Scan::Home).Ext(Scan::Ins).Keys("XY").Key(KeyEnter); },
            true, "XYcde"},
        InputCase{"BackspaceAtStartAndDelAfterEndChangeNothing", "ab", 8,
                  [](HeadlessBackend& b) {
                      b.Ext(Scan::Del).Ext(Scan::Home).Key(KeyBackspace).Key(KeyEnter);
                  },
                  true, "ab"},
        InputCase{"BackspaceAndDel", "abcd", 8,
                  [](HeadlessBackend& b) {
                      // Backspace behind the text takes d, Del at the start takes a, which leaves
                      // "bc".
                      b.Key(KeyBackspace).Ext(Scan::Home).Ext(Scan::Del).Key(KeyEnter);
                  },
                  true, "bc"},
        InputCase{"LongerInitialWidensTheField", std::string(60, 'x'), 50,
                  [](HeadlessBackend& b) { b.Key(KeyBackspace).Keys("yz").Key(KeyEnter); }, true,
                  std::string(59, 'x') + "z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogLimitsTest, BoxesNeverReachBeyondTheScreen) {
    // Both boxes are cut to the screen instead of writing outside it.
    HeadlessBackend& b = FreshHeadless();
    b.Key(KeyEnter).Key(KeyEnter);
    ScreenImage before = TextScreen();
    Notice(std::string(120, 'm'), "", "Weiter");
    CountedString text(100, 't');
    EXPECT_TRUE(InputBox("", "Name: ", 100, text));
    // The frame and the blanks take 7 of the 80 columns, so label and field share 73. "Name: "
    // uses 6 of them, and the text of 100 is cut to 67.
    EXPECT_EQ(text.size(), 73u - 6u);
    ASSERT_EQ(b.seenAtKey.size(), 2u);
    EXPECT_EQ(b.seenAtKey[0][CellOffset(1, 9)], 0xC9);  // 76 characters: columns 1..80
    EXPECT_EQ(b.seenAtKey[0][CellOffset(80, 9)], 0xBB);
    EXPECT_EQ(b.seenAtKey[1][CellOffset(1, 10)], 0xC9);
    EXPECT_EQ(b.seenAtKey[1][CellOffset(80, 10)], 0xBB);
    EXPECT_TRUE(TextScreen() == before);
}

TEST(DialogLimitsTest, ASecondLineLongerThanTheMessageWidensTheBoxUpToTheScreen) {
    // A short message with a long reason below it: the reason and the hint for Enter side
    // by side; one too long for the screen is cut before the hint.
    HeadlessBackend& b = FreshHeadless();
    b.Key(KeyEnter).Key(KeyEnter);
    const std::string reason(40, 'r');
    Notice("Kurz", reason, "Weiter");
    Notice("Kurz", std::string(100, 'r'), "Weiter");
    ASSERT_EQ(b.seenAtKey.size(), 2u);
    // Builds a whole screen row from the picture saved at the given key, counted from 0; rows and
    // columns count from 1.
    auto row = [&](int box, int r) {
        std::string text;
        for (int c = 1; c <= 80; ++c) text += static_cast<char>(b.seenAtKey[box][CellOffset(c, r)]);
        return text;
    };
    EXPECT_NE(row(0, 12).find(reason + "  Weiter"), std::string::npos) << row(0, 12);
    EXPECT_NE(row(0, 10).find(" Kurz "), std::string::npos) << row(0, 10);
    EXPECT_EQ(row(1, 9).front(), '\xC9');  // the whole screen, columns 1..80
    EXPECT_EQ(row(1, 9).back(), '\xBB');
    // The 78 cells inside the frame hold a blank, 68 characters of the reason, two blanks, the 6
    // letters of the hint and a last blank.
    EXPECT_NE(row(1, 12).find(std::string(68, 'r') + "  Weiter \xBA"), std::string::npos)
        << row(1, 12);
}

TEST(DialogGlyphTest, ControlBytesOfNamesAndJumpDataAreShownAsGlyphsInTheirCells) {
    // Bell, backspace, line feed and carriage return each take one cell, as on a page.
    HeadlessBackend& b = FreshHeadless();
    b.Key(KeyEnter).Key(KeyEnter);
    // The literal is split after \x07 because the following c is a hexadecimal digit and would
    // become part of the escape.
    const std::string name =
        "Datei a\nb\x07"
        "c\bd\re.ZOK";
    Notice(name, "", "Weiter");
    CountedString jump = "A>1\b\b\nB>2";
    EXPECT_TRUE(InputBox(" Sprungdaten ", "Eingabe: ", 50, jump));
    ASSERT_EQ(b.seenAtKey.size(), 2u);
    EXPECT_EQ(b.bells, 0);
    const ScreenImage& box = b.seenAtKey[0];
    // With 19 bytes the left edge is 40 - 22 div 2 = 29 and the right edge 29 + 22 = 51. Control
    // bytes count like letters.
    const int n = static_cast<int>(name.size()), left = 40 - (n + 3) / 2;
    EXPECT_EQ(box[CellOffset(left, 9)], 0xC9);
    EXPECT_EQ(box[CellOffset(left + n + 3, 9)], 0xBB);  // as wide as the bytes it shows
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(box[CellOffset(left + 2 + i, 10)], static_cast<Byte>(name[i])) << i;
    EXPECT_EQ(box[CellOffset(left + 2, 11)], ' ');  // nothing ran over into the next row
    const ScreenImage& field = b.seenAtKey[1];
    std::string label, shown;
    for (int c = 1; c <= 80; ++c) label += static_cast<char>(field[CellOffset(c, 11)]);
    // Three blanks stand before the text: the label's own last one, one in the box colour and one
    // that belongs to the field.
    EXPECT_NE(label.find(" Eingabe:   A>1\b\b\nB>2"), std::string::npos) << label;
    for (int c = 1; c <= 80; ++c) shown += static_cast<char>(field[CellOffset(c, 12)]);
    EXPECT_EQ(shown.find("B>2"), std::string::npos);  // nothing pushed into the frame row
}

TEST(InputBoxGeometryTest, FieldPositions) {
    HeadlessBackend& b = FreshHeadless();
    b.Key(KeyEnter);
    CountedString text = "abc";
    InputBox("", "Dateiname: ", 50, text);
    ASSERT_EQ(b.seenAtKey.size(), 1u);
    const ScreenImage& seen = b.seenAtKey[0];
    // The attribute is the byte after the character. The field colour spans 52 cells, the 50
    // positions and one blank on each side.
    auto attr = [&](int c) { return seen[CellOffset(c, 11) + 1]; };
    EXPECT_EQ(seen[CellOffset(7, 10)], 0xC9);  // column 7, width 68
    EXPECT_EQ(seen[CellOffset(74, 10)], 0xBB);
    EXPECT_EQ(seen[CellOffset(22, 11)], 'a');  // field positions 22..71
    EXPECT_EQ(attr(21), 0x07);                 // the blank before the field
    EXPECT_EQ(attr(72), 0x07);                 // and after it
    EXPECT_EQ(attr(73), 0x70);                 // the last interior column
    EXPECT_EQ(attr(20), 0x70);
}

}  // namespace
