// ANSI art read into cells: the escape sequences art files use, the cursor and its edges.
#include <gtest/gtest.h>

#include "platform/Cp437.h"
#include "tests/formats/ArtTestHelpers.h"

namespace {

// Feeds short strings of ANSI art to ReadAs and compares single cells of the pages that come back.
// The table-driven AnsiCells reads the Art of one AnsiCase to its end and only then looks up its
// Drawn entries, so they describe the finished first page and not the way to it. The tests after
// it also look at page counts, dropped rows, a width taken from a SAUCE record and the notices.
// Columns and rows are 1-based, as CellAt takes them, and blank cells carry attribute 7.
struct Drawn {
    int Col, Row;
    Byte Ch, Attr;
};
// Expect lists only the telling cells of a page. A blank among them shows that nothing was drawn
// there or that it was cleared. Later characters overwrite earlier ones: in SaveAndRestore the
// cursor is saved at column 3, C is drawn there, and after the restore E takes its place.
struct AnsiCase {
    // Becomes the last part of the test's name, so googletest wants letters and digits only, and
    // no name twice in the suite.
    const char* Name;
    // A literal is split where a hex escape is followed by a hex digit: "\x1a" "CD" written in one
    // piece would be read as the single escape \x1aCD.
    std::string Art;
    std::vector<Drawn> Expect;
};

const std::string E = "\x1b[";
// Fills row 1 exactly. The cursor goes on to row 2 as soon as column 80 is drawn, so a line end
// after these 80 characters moves it to row 3 and leaves row 2 blank.
const std::string Row80(80, 'a');

class AnsiCells : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiCells, LandWhereAndHowTheSequencesSay) {
    const AnsiCase& c = GetParam();
    // These cases carry no SAUCE record, so the art is read 80 columns wide. ReadAs adds a page
    // when the reader gives none, which keeps Pages[0] valid below.
    const ArtPages art = ReadAs(Bytes(c.Art), ArtFormat::Ansi);
    for (const Drawn& d : c.Expect) {
        const Cell got = CellAt(art.Pages[0], d.Col, d.Row);
        EXPECT_EQ(got.Ch, d.Ch) << "column " << d.Col << ", row " << d.Row;
        // With invert on, the two colours trade places while bold stays in bit 3 and blink in bit
        // 7. "1;5;7;34;43" sets blue (1) on brown (6): swapped, the low half is 6 + 8 and the high
        // half 1 + 8, which gives 0x9E.
        EXPECT_EQ(got.Attr, d.Attr) << "column " << d.Col << ", row " << d.Row;
    }
}

// The order of the cases is free, as each reads its own art from a fresh state. Within one case
// colours last until they are changed: in ColourOrder "36;41" gives cyan on red, 0x43, and the
// later "35" replaces only the foreground, so M gets 0x45. Moves are held inside the columns: a
// tab from column 77 would reach 81 and stops at 80.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiCells,
    ::testing::Values(
        // Colour numbers run red before blue; attributes run blue before red.
        AnsiCase{"ColourOrder",
                 E + "31mR" + E + "34mB" + E + "33;44mY" + E + "36;41mC" + E + "35mM",
                 {{1, 1, 'R', 0x04},
                  {2, 1, 'B', 0x01},
                  {3, 1, 'Y', 0x16},
                  {4, 1, 'C', 0x43},
                  {5, 1, 'M', 0x45}}},
        AnsiCase{"BoldBrightens",
                 E + "1;32mG" + E + "0;37mW" + E + "1mw",
                 {{1, 1, 'G', 0x0A}, {2, 1, 'W', 0x07}, {3, 1, 'w', 0x0F}}},
        AnsiCase{"BlinkSetsBitSeven",
                 E + "5;47;30mX" + E + "mY",
                 {{1, 1, 'X', 0xF0}, {2, 1, 'Y', 0x07}}},
        AnsiCase{"InvertSwapsAndEnds",
                 E + "7mI" + E + "31;7mJ" + E + "27mK",
                 {{1, 1, 'I', 0x70}, {2, 1, 'J', 0x40}, {3, 1, 'K', 0x04}}},
        AnsiCase{"InvertThenBoldAndReset",
                 E + "1;5;7;34;43mA" + E + "0mB",
                 {{1, 1, 'A', 0x9E}, {2, 1, 'B', 0x07}}},
        AnsiCase{"AbsoluteMoves",
                 E + "5;10HX" + E + "2;3fY" + E + "HZ" + E + ";7HQ",
                 {{10, 5, 'X', 7}, {3, 2, 'Y', 7}, {1, 1, 'Z', 7}, {7, 1, 'Q', 7}}},
        AnsiCase{"RelativeMoves",
                 E + "3;3H" + E + "BD" + E + "2CR" + E + "AU" + E + "3DL",
                 {{3, 4, 'D', 7}, {6, 4, 'R', 7}, {7, 3, 'U', 7}, {5, 3, 'L', 7}}},
        AnsiCase{"MovesStopAtTheEdges",
                 "AB" + E + "9DX" + E + "99AY" + E + "200CZ" + E + "5;300HW",
                 {{1, 1, 'X', 7}, {2, 1, 'Y', 7}, {80, 1, 'Z', 7}, {80, 5, 'W', 7}}},
        AnsiCase{"SaveAndRestore",
                 "AB" + E + "sC" + E + "9;9HD" + E + "uE",
                 {{3, 1, 'E', 7}, {9, 9, 'D', 7}, {4, 1, ' ', 7}}},
        AnsiCase{"ClearScreenBlanksAndHomes",
                 E + "3;3HXYZ" + E + "2JA",
                 {{1, 1, 'A', 7}, {3, 3, ' ', 7}, {4, 3, ' ', 7}}},
        AnsiCase{"TheLastColumnWraps", Row80 + "b", {{80, 1, 'a', 7}, {1, 2, 'b', 7}}},
        AnsiCase{
            "ALineEndAfterAFullRowIsAnotherRow", Row80 + "\r\nc", {{1, 2, ' ', 7}, {1, 3, 'c', 7}}},
        AnsiCase{"CarriageReturnIsIgnored", "AB\rC\nD", {{3, 1, 'C', 7}, {1, 2, 'D', 7}}},
        AnsiCase{"TabsGoToTheNextMultipleOfEight",
                 "A\tB\tC" + E + "1;77H\tT",
                 {{9, 1, 'B', 7}, {10, 1, ' ', 7}, {17, 1, 'C', 7}, {80, 1, 'T', 7}}},
        AnsiCase{"EndOfFileCharacterEndsTheArt",
                 "AB\x1a"
                 "CD",
                 {{2, 1, 'B', 7}, {3, 1, ' ', 7}}},
        AnsiCase{"UnknownSequencesAreNotDrawn",
                 "A" + E + "?7hB" + E + "5nC" + E +
                     "1;2;3zD\x1b(BE\x1b"
                     "7F" +
                     E + "38;5;1mG",
                 {{2, 1, 'B', 7},
                  {3, 1, 'C', 7},
                  {4, 1, 'D', 7},
                  {5, 1, 'E', 7},
                  {6, 1, 'F', 7},
                  {7, 1, 'G', 7}}},
        // Sub-parameters after colons belong to their parameter: the sequence goes on to its
        // final byte, the other parameters act, nothing of it is drawn.
        AnsiCase{"ColonSubParameters",
                 "A" + E + "38:2:255:0:0mB" + E + "1;38:5:196;44mC" + E + "0;4:3mD",
                 {{1, 1, 'A', 7}, {2, 1, 'B', 7}, {3, 1, 'C', 0x1F}, {4, 1, 'D', 7}}},
        AnsiCase{"EmptySubParameters",
                 E + "48:2::0:0:255;31mR" + E + "2;3HX",
                 {{1, 1, 'R', 0x04}, {2, 1, ' ', 7}, {3, 2, 'X', 0x04}}},
        // The strings of a terminal are skipped to their end, as a terminal skips them.
        AnsiCase{"OscEndsAtBellOrTerminator",
                 "A\x1b]0;Titel\x07"
                 "B\x1b]8;;http://x\x1b\\C\x1b]2;T\x1b\\D",
                 {{1, 1, 'A', 7}, {2, 1, 'B', 7}, {3, 1, 'C', 7}, {4, 1, 'D', 7}, {5, 1, ' ', 7}}},
        AnsiCase{"DcsApcPmSosEndAtTheTerminatorOnly",
                 "A\x1bPq#0;2;0;0;0\x07#1~~\x1b\\B\x1b_G\x1b\\C\x1b^p\x1b\\D\x1bXs\x1b\\E",
                 {{1, 1, 'A', 7}, {2, 1, 'B', 7}, {3, 1, 'C', 7}, {4, 1, 'D', 7}, {5, 1, 'E', 7}}},
        AnsiCase{"AStringEndsAtAnEscapeThatBeginsTheNextSequence",
                 "A\x1b]0;kaputt" + E +
                     "31mR\x1bPx\x18"
                     "B",
                 {{1, 1, 'A', 7}, {2, 1, 'R', 0x04}, {3, 1, 'B', 0x04}}},
        AnsiCase{"AStringThatNeverEndsStopsAtTheEndOfFile",
                 "A\x1b]0;ohne Ende\x1a"
                 "B",
                 {{1, 1, 'A', 7}, {2, 1, ' ', 7}}},
        AnsiCase{
            "ABrokenSequenceDropsOnlyItself", "A" + E + "12\nB", {{1, 1, 'A', 7}, {1, 2, 'B', 7}}},
        AnsiCase{"ControlGlyphsAreDrawn",
                 "\x01\x07\x08\x7f",
                 {{1, 1, 0x01, 7}, {2, 1, 0x07, 7}, {3, 1, 0x08, 7}, {4, 1, 0x7f, 7}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The number has 20 digits and does not fit into 64 bits, so the reader has to cap it. Wrapped
// around, it could put X on a row that is kept.
TEST(AnsiArt, HugeNumbersAndDeepMovesStayInside) {
    const ArtPages art = ReadAs(Bytes(E + "99999999999999999999BX" + E + "1;1HY"), ArtFormat::Ansi);
    ASSERT_EQ(art.Pages.size(), 1u);  // X fell below the kept rows; only Y is left
    EXPECT_EQ(CellAt(art.Pages[0], 1, 1).Ch, 'Y');
    // The lost X is still reported, although the absolute move afterwards brings the cursor back
    // into the first page.
    ASSERT_EQ(art.Notices.size(), 1u);
}

TEST(AnsiArt, TallArtBecomesPagesTheLastFilledWithBlanks) {
    std::string art;
    for (int r = 1; r <= 30; ++r) art += "Zeile " + std::to_string(r) + "\r\n";
    const ArtPages pages = ReadAs(Bytes(art), ArtFormat::Ansi);
    // Rows 26 to 30 become rows 1 to 5 of page 2. The line end after row 30 puts the cursor on row
    // 31, which is still on that page.
    ASSERT_EQ(pages.Pages.size(), 2u);
    EXPECT_EQ(CellAt(pages.Pages[1], 7, 5).Ch, '3');  // "Zeile 30" is row 5 of page 2
    EXPECT_EQ(CellAt(pages.Pages[1], 1, 6).Ch, ' ');
    // The last cell of the page was never reached by the art. It must hold the blank's attribute
    // 7, not the 0 of zeroed memory.
    EXPECT_EQ(CellAt(pages.Pages[1], 80, 25).Attr, 7);
    EXPECT_TRUE(pages.Notices.empty());
}

TEST(AnsiArt, PastTheLastPageTheRestIsDroppedWithTheNotice) {
    std::string art;
    // Three rows more than the pages can hold, each starting with its own number so that a kept
    // row can be recognised by its text.
    for (int r = 1; r <= MaxArtPages * 25 + 3; ++r) art += std::to_string(r) + "\n";
    const ArtPages pages = ReadAs(Bytes(art), ArtFormat::Ansi);
    ASSERT_EQ(pages.Pages.size(), static_cast<std::size_t>(MaxArtPages));
    EXPECT_EQ(CellAt(pages.Pages[124], 1, 25).Ch, '3');  // row 3125
    // Three rows are dropped, but the notice comes once, not once for each row.
    ASSERT_EQ(pages.Notices.size(), 1u);
    // The text contains an umlaut, so the expected string goes through _cp instead of being
    // compared as a plain literal.
    EXPECT_EQ(pages.Notices[0], "Es kann kein weiteres Bild angefügt werden!"_cp.str());
}

TEST(AnsiArt, WiderArtKeepsItsLeftColumnsAndSaysSo) {
    // 100 columns by SAUCE: the first row wraps after column 100, not 80.
    std::string row(100, 'x');
    row[79] = 'L';
    // Column 81, the first one cut off. Were the row wrapped at 80, this R would stand in column 1
    // of row 2, where the n is expected.
    row[80] = 'R';
    const auto bytes = WithSauce(Bytes(row + "n"), {.Cols = 100, .Rows = 2});
    const ArtPages art = ReadAs(bytes, ArtFormat::Ansi);
    EXPECT_EQ(CellAt(art.Pages[0], 80, 1).Ch, 'L');
    EXPECT_EQ(CellAt(art.Pages[0], 1, 2).Ch, 'n');
    ASSERT_EQ(art.Notices.size(), 1u);
    EXPECT_NE(art.Notices[0].find("80"), std::string::npos);
}

TEST(AnsiArt, BrightBackgroundsOfIceArtAreToldOnce) {
    // Two sequences ask for blink, so a reader that reported each of them would give two notices.
    const std::string art = E + "5;41mA" + E + "5;42mB";
    const ArtPages ice =
        ReadAs(WithSauce(Bytes(art), {.Cols = 80, .Rows = 1, .Flags = 1}), ArtFormat::Ansi);
    EXPECT_EQ(CellAt(ice.Pages[0], 1, 1).Attr, 0xC7);  // bit 7 kept: it blinks here
    ASSERT_EQ(ice.Notices.size(), 1u);
    // The same bytes with Flags left at 0: the notice depends on the record's flag, not on the
    // blink codes in the art.
    const ArtPages plain = ReadAs(WithSauce(Bytes(art), {.Cols = 80, .Rows = 1}), ArtFormat::Ansi);
    EXPECT_TRUE(plain.Notices.empty());
}

}  // namespace
