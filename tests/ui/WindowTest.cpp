// Framed windows, cell access and cursor shapes.
#include <gtest/gtest.h>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "tests/support/Scenario.h"
#include "ui/Screen.h"

namespace {

// A screen with a different character and attribute in every cell.
void FillPattern() {
    // One step to the right or down changes the letter and the attribute, so shifted cells are
    // noticed. The mask keeps the attribute to one byte.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) WriteCell(c, r, 'A' + (c + r) % 26, (c * 7 + r) & 0xFF);
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { FreshHeadless(); }
};

// A value of -1 leaves that half of the cell alone: first the attribute changes under the x, then
// the character changes while 0x2E stays.
TEST_F(WindowTest, CellAccessKeepsTheByteGivenAsNegative) {
    WriteCell(3, 4, 'x', 0x1F);
    WriteCell(3, 4, -1, 0x2E);
    int ch, attr;
    ReadCell(3, 4, ch, attr);
    EXPECT_EQ(ch, 'x');
    EXPECT_EQ(attr, 0x2E);
    WriteCell(3, 4, 'y', -1);
    ReadCell(3, 4, ch, attr);
    EXPECT_EQ(ch, 'y');
    EXPECT_EQ(attr, 0x2E);
    // Three columns and two rows from (2, 4), so columns 2 to 4 and rows 4 to 5; column 5 keeps
    // the attribute 7 of the fresh screen.
    FillAttr(2, 4, 3, 2, 0x40);
    EXPECT_EQ(AttrAt(2, 5), 0x40);
    EXPECT_EQ(AttrAt(4, 4), 0x40);
    EXPECT_EQ(AttrAt(5, 4), 7);
    EXPECT_EQ(CharAt(3, 4), 'y');
}

TEST_F(WindowTest, CursorShapes) {
    // The screen code keeps this address, and the loop changes the value behind it. That is why
    // the variable is static and why the pointer is taken back at the end.
    static Byte overwrite = 0;
    InitScreenPrimitives(&overwrite);
    struct Case {
        CursorShape shape;
        Byte overwrite;
        int start, end;
    } cases[] = {{CursorShape::Editing, 0, 5, 7}, {CursorShape::Editing, 1, 3, 7},
                 {CursorShape::Block, 0, 0, 7},   {CursorShape::HalfBlock, 0, 3, 7},
                 {CursorShape::Low, 1, 5, 7},     {CursorShape::Hidden, 0, 3, 0}};
    for (const Case& c : cases) {
        overwrite = c.overwrite;
        SetCursorShape(c.shape);
        EXPECT_EQ(CursorStartLine(), c.start) << static_cast<int>(c.shape);
        EXPECT_EQ(CursorEndLine(), c.end) << static_cast<int>(c.shape);
    }
    InitScreenPrimitives(nullptr);
}

TEST_F(WindowTest, OpenAndCloseLeaveEveryCellAndDrawAttrAsBefore) {
    FillPattern();
    ScreenImage before = TextScreen();
    DrawAttr = 0x1E;
    // Each window remembers the screen and DrawAttr from its opening, so they are closed in
    // reverse order: inner brings back 0x70, then outer 0x1E.
    Window outer = OpenWindow(5, 3, 40, 12, " Außen "_cp, 2, 0x70);
    SelectWindow(outer);
    WriteText("inside");
    Window inner = OpenWindow(10, 6, 20, 5, "", 1, 0x07);
    DrawAttr = 0x4F;  // changed inside: closing restores the value at opening
    CloseWindow(inner);
    EXPECT_EQ(DrawAttr, 0x70);  // the outer window was selected when inner opened
    CloseWindow(outer);
    EXPECT_EQ(DrawAttr, 0x1E);
    EXPECT_TRUE(TextScreen() == before);
    // The output area is the whole screen again.
    GotoXY(80, 25);
    EXPECT_EQ(WhereX(), 80);
    EXPECT_EQ(WhereY(), 25);
}

TEST_F(WindowTest, TheScreenUnderOverlappingWindowsIsThePageAlone) {
    FillPattern();
    const ScreenImage page = TextScreen();
    Window outer = OpenWindow(5, 3, 40, 12, " Aussen ", 2, 0x70);
    {
        // It covers outer in columns 30 to 44 and rows 8 to 14 and the bare page elsewhere. No
        // CloseWindow is called; the end of the block closes it.
        Window inner = OpenWindow(30, 8, 30, 10, " Innen ", 1, 0x1F);  // over outer and page
        WriteAt(31, 9, "Text im Fenster");
        EXPECT_NE(TextScreen(), page);
        EXPECT_EQ(ScreenUnderWindows(), page);
    }
    EXPECT_EQ(ScreenUnderWindows(), page) << "the inner window is closed";
    CloseWindow(outer);
    EXPECT_EQ(TextScreen(), page);
    EXPECT_EQ(ScreenUnderWindows(), page);
}

TEST_F(WindowTest, FrameTitleIsCentredAndCut) {
    // The title has 13 characters, so it starts at 20 + (39 - 13) div 2 = 33, and column 32 still
    // shows the double edge.
    Window w = OpenWindow(20, 5, 39, 10, " Farbpalette "_cp, 2, 0x70);
    EXPECT_EQ(RowText(5, 33, 13), " Farbpalette ");
    EXPECT_EQ(CharAt(20, 5), 0xC9);
    EXPECT_EQ(CharAt(58, 5), 0xBB);
    EXPECT_EQ(CharAt(58, 14), 0xBC);
    EXPECT_EQ(CharAt(20, 14), 0xC8);
    EXPECT_EQ(CharAt(20, 9), 0xBA);
    EXPECT_EQ(CharAt(32, 5), 0xCD);
    EXPECT_EQ(AttrAt(30, 10), 0x70);
    CloseWindow(w);

    // A title longer than width - 4 keeps its first width - 4 characters.
    Window small = OpenWindow(10, 1, 12, 3, "0123456789", 1, 0x70);
    // The start comes from the full ten characters; the eight that are kept would give column 12.
    EXPECT_EQ(RowText(1, 11, 8), "01234567");  // starts at 10 + (12 - 10) div 2
    EXPECT_EQ(CharAt(19, 1), 0xC4);
    CloseWindow(small);
}

TEST_F(WindowTest, WindowWithoutFrameIsClearedAndWholeAreaSelected) {
    FillPattern();
    // With frame style 0 the title is not shown, and the selected area begins in the very first
    // cell.
    Window bar = OpenWindow(1, 1, 80, 1, "Titel", 0, 0x70);
    EXPECT_EQ(RowText(1), std::string(80, ' '));
    EXPECT_EQ(AttrAt(80, 1), 0x70);
    SelectWindow(bar);
    WriteText("Projekt");
    EXPECT_EQ(RowText(1, 1, 7), "Projekt");
    CloseWindow(bar);
}

TEST_F(WindowTest, TopAndBottomLinesAndWindowAttributes) {
    Window w = OpenWindow(10, 5, 20, 6, "", 1, 0x70);
    // The text starts after the corner and one edge character. The bottom line with indent 2
    // starts one column further right, at 13.
    WriteTopLine(w, "Pfad");
    EXPECT_EQ(CharAt(10, 5), 0xDA);
    EXPECT_EQ(CharAt(11, 5), 0xC4);
    EXPECT_EQ(RowText(5, 12, 4), "Pfad");
    EXPECT_EQ(CharAt(16, 5), 0xC4);  // 20 - 3 - 4 = 13 edge characters follow
    EXPECT_EQ(CharAt(28, 5), 0xC4);
    EXPECT_EQ(CharAt(29, 5), 0xBF);
    WriteBottomLine(w, "Info", 2);
    EXPECT_EQ(RowText(10, 13, 4), "Info");
    EXPECT_EQ(CharAt(12, 10), 0xC4);  // the indent keeps its edge
    EXPECT_EQ(CharAt(28, 10), 0xC4);
    EXPECT_EQ(CharAt(29, 10), 0xD9);
    // Positions in a window count from inside the frame, so (1, 1) is column 11, row 6 of the
    // screen.
    FillWindowAttr(w, 1, 1, 3, 1, 0x07);
    EXPECT_EQ(AttrAt(11, 6), 0x07);
    EXPECT_EQ(AttrAt(13, 6), 0x07);
    EXPECT_EQ(AttrAt(14, 6), 0x70);
    CloseWindow(w);
}

TEST_F(WindowTest, LogoLettersHaveTheirColours) {
    DrawAttr = 0x70;
    GotoXY(74, 1);
    // Each letter brings its own attribute, and DrawAttr must be back at 0x70 afterwards.
    WriteLogo();
    EXPECT_EQ(RowText(1, 74, 5), "LOMRA");
    const Byte attrs[] = {0x7A, 0x7C, 0x79, 0x7D, 0x7B};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(AttrAt(74 + i, 1), attrs[i]);
    EXPECT_EQ(DrawAttr, 0x70);
}

TEST_F(WindowTest, CheckVideoModeRefusesATooSmallDisplay) {
    HeadlessBackend& b = FreshHeadless();
    // The refusal has to be set before SetTextMode, which asks the backend for the mode;
    // CheckVideoMode then acts on the result and ends with code 0.
    b.textModeAccepted = false;
    SetTextMode();
    auto code = RunUntilHalt([] { CheckVideoMode(); });
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(RowTextTrimmed(1), "Textmodus 80x25 und CGA/VGA erforderlich");

    FreshHeadless();
    SetTextMode();
    EXPECT_FALSE(RunUntilHalt([] { CheckVideoMode(); }).has_value());
}

}  // namespace
