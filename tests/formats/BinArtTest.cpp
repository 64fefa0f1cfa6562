// BIN and XBin read into pages: widths, all four kinds of runs, flags and broken files.
#include <gtest/gtest.h>

#include "tests/formats/ArtTestHelpers.h"

namespace {

// Builds BIN and XBin data in memory, reads it through ReadAs or ReadArt and checks cells, page
// counts and notices; the last test checks how DetectArtFormat chooses a format. Pairs makes cells
// that tell their own position: the attribute is the index modulo 256 and the character repeats
// after 64, so a wrong row width shows up as a wrong value. XBinHeader makes only the header, and
// the tests append palette, font and cells to it in that order. WithSauce comes last, since a
// record belongs at the end of the file.
std::vector<Byte> Pairs(long count, Byte firstChar) {
    std::vector<Byte> b;
    for (long i = 0; i < count; ++i) {
        b.push_back(static_cast<Byte>(firstChar + i % 64));
        b.push_back(static_cast<Byte>(i % 256));
    }
    return b;
}

// 320 pairs make two rows of 160. Column 1 of row 2 must then be pair 160; with rows of 80 it
// would be pair 80, with attribute 80 instead of 160.
TEST(BinArt, RowsAre160ColumnsWithoutARecordAndTheRightHalfIsCut) {
    const ArtPages art = ReadAs(Pairs(2 * 160, '0'), ArtFormat::Bin);
    ASSERT_EQ(art.Pages.size(), 1u);
    EXPECT_EQ(CellAt(art.Pages[0], 80, 1).Ch, '0' + 79 % 64);
    EXPECT_EQ(CellAt(art.Pages[0], 1, 2).Ch, '0' + 160 % 64);
    EXPECT_EQ(CellAt(art.Pages[0], 1, 2).Attr, 160);
    EXPECT_EQ(CellAt(art.Pages[0], 1, 3).Ch, ' ');
    // One notice tells of the cut right half, however many rows lose cells.
    ASSERT_EQ(art.Notices.size(), 1u);
}

TEST(BinArt, TheRecordGivesTheWidthAsFileTypeTimesTwo) {
    // 2400 pairs would also fill 15 rows of 160, which is the width taken without a record. Only
    // file type 40, times two, makes this 30 rows of 80 and so two pages. Rows is 0, so the height
    // has to come from the amount of data.
    const auto bytes = WithSauce(Pairs(80 * 30, '0'),
                                 {.DataType = SauceType::BinaryText, .FileType = 40, .Rows = 0});
    const ArtPages art = ReadAs(bytes, ArtFormat::Bin);
    ASSERT_EQ(art.Pages.size(), 2u);  // 30 rows
    EXPECT_EQ(CellAt(art.Pages[0], 1, 2).Ch, '0' + 80 % 64);
    // The last pair has index 2399, and 2399 % 256 is 95. Row 30 of the art is row 5 of page 2.
    EXPECT_EQ(CellAt(art.Pages[1], 80, 5).Attr, (80 * 30 - 1) % 256);
    EXPECT_EQ(CellAt(art.Pages[1], 1, 6).Attr, 7);
    EXPECT_TRUE(art.Notices.empty());
}

// A file that does not say its width: 160 columns, unless its pairs fill no whole row of
// 160 but do fill rows of 80. A record that names no width is told.
struct BinWidthCase {
    const char* Name;
    long Pairs;
    bool Record;  // a BIN record with file type 0
    // The full width the reader should settle on, not the columns kept: a page shows at most 80 of
    // them.
    long Width;
    std::size_t Pages;
};
class BinWidths : public ::testing::TestWithParam<BinWidthCase> {};

TEST_P(BinWidths, FollowTheSizeWhereTheFileDoesNotSay) {
    const BinWidthCase& c = GetParam();
    std::vector<Byte> bytes = Pairs(c.Pairs, '0');
    // Cols keeps its default of 80 in this record, yet RecordWithoutWidth expects 160. The column
    // field therefore has no say for BIN data, only the file type has.
    if (c.Record) bytes = WithSauce(bytes, {.DataType = SauceType::BinaryText, .FileType = 0});
    const ArtPages art = ReadAs(bytes, ArtFormat::Bin);
    EXPECT_EQ(art.Pages.size(), c.Pages);
    // The first cell of row 2 is the pair after the first row, whatever the width.
    EXPECT_EQ(CellAt(art.Pages[0], 1, 2).Attr, c.Width % 256);
    const bool wide = c.Width > 80;
    const std::string told = "Der SAUCE-Eintrag nennt keine Breite: gelesen mit " +
                             std::to_string(c.Width) + " Spalten.";
    // The whole list is compared, so the order counts as well: first the notice about the missing
    // width, then the one about wide art.
    std::vector<std::string> notices;
    if (c.Record) notices.push_back(told);
    if (wide) notices.push_back(ArtNotice::WideArt);
    EXPECT_EQ(art.Notices, notices);
}

// 2000 pairs are 12.5 rows of 160 but 25 of 80, so 80 is taken. 4000 pairs fill 25 rows of 160,
// and that width wins although 50 rows of 80 would fit too. 2480 pairs are 15.5 rows of 160 and 31
// of 80, hence two pages. 2001 pairs fit neither width and fall back to 160.
INSTANTIATE_TEST_SUITE_P(Sizes, BinWidths,
                         ::testing::Values(BinWidthCase{"ScreenDumpOf80x25", 2000, false, 80, 1},
                                           BinWidthCase{"ScreenDumpOf80x50", 4000, false, 160, 1},
                                           BinWidthCase{"ThirtyOneRowsOf80", 2480, false, 80, 2},
                                           BinWidthCase{"NoWholeRowOfEither", 2001, false, 160, 1},
                                           BinWidthCase{"RecordWithoutWidthOnADump", 2000, true, 80,
                                                        1},
                                           BinWidthCase{"RecordWithoutWidth", 320, true, 160, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Eleven bytes, with width and height stored low byte first: 80 becomes 0x50 0x00. The flags only
// announce a palette, a font or runs; the caller must append data that matches them, and a font
// must have fontHeight times 256 bytes.
std::vector<Byte> XBinHeader(int width, int height, Byte flags, Byte fontHeight = 16) {
    return {'X',
            'B',
            'I',
            'N',
            0x1A,
            static_cast<Byte>(width),
            static_cast<Byte>(width >> 8),
            static_cast<Byte>(height),
            static_cast<Byte>(height >> 8),
            fontHeight,
            flags};
}

TEST(XBinArt, AllFourRunKindsGoAcrossRowEnds) {
    // 3 columns wide, so that every run crosses a row end.
    auto b = XBinHeader(3, 5, 0x04);
    // The top two bits of a run's first byte give its kind, the low six its length less one: 0x42
    // is kind 1 with 3 cells, 0xC4 kind 3 with 5. The lengths 2, 3, 4 and 5 add up to 14 of the 15
    // cells, so the last one stays blank. The three c cells start in column 3 of row 1 and go on
    // in row 2.
    const std::vector<Byte> runs = {
        0x01, 'a',  0x11, 'b',  0x12,       // two plain pairs
        0x42, 'c',  0x21, 0x22, 0x23,       // one character, three attributes
        0x83, 0x31, 'd',  'e',  'f',  'g',  // one attribute, four characters
        0xC4, 'h',  0x4E,                   // one pair five times
    };
    b.insert(b.end(), runs.begin(), runs.end());
    const ArtPages art = ReadAs(b, ArtFormat::XBin);
    const std::vector<Cell> want = {{'a', 0x11}, {'b', 0x12}, {'c', 0x21}, {'c', 0x22}, {'c', 0x23},
                                    {'d', 0x31}, {'e', 0x31}, {'f', 0x31}, {'g', 0x31}, {'h', 0x4E},
                                    {'h', 0x4E}, {'h', 0x4E}, {'h', 0x4E}, {'h', 0x4E}, {' ', 7}};
    for (int i = 0; i < 15; ++i) {
        const Cell got = CellAt(art.Pages[0], i % 3 + 1, i / 3 + 1);
        EXPECT_EQ(got.Ch, want[static_cast<std::size_t>(i)].Ch) << "cell " << i;
        EXPECT_EQ(got.Attr, want[static_cast<std::size_t>(i)].Attr) << "cell " << i;
    }
    EXPECT_EQ(CellAt(art.Pages[0], 4, 1).Ch, ' ');  // right of the art: blank
    EXPECT_TRUE(art.Notices.empty());
}

TEST(XBinArt, PlainDataPaletteFontAndNonBlink) {
    // The flag 0x04 is not set, so the cells are plain pairs of character and attribute without
    // run bytes.
    auto b = XBinHeader(2, 2, 0x01 | 0x02 | 0x08, 8);
    // 16 colours of three bytes each. Palette and font are not shown, but the reader must step
    // over exactly their length; otherwise filler bytes would turn up as the first cells instead
    // of p.
    b.insert(b.end(), 48, 0x3F);       // palette
    b.insert(b.end(), 8 * 256, 0xAA);  // font of 8 rows
    const std::vector<Byte> cells = {'p', 0x9F, 'q', 0x07, 'r', 0x70, 's', 0x1E};
    b.insert(b.end(), cells.begin(), cells.end());
    const ArtPages art = ReadAs(b, ArtFormat::XBin);
    EXPECT_EQ(CellAt(art.Pages[0], 1, 1).Ch, 'p');
    EXPECT_EQ(CellAt(art.Pages[0], 1, 1).Attr, 0x9F);  // bit 7 kept
    EXPECT_EQ(CellAt(art.Pages[0], 2, 2).Ch, 's');
    // Bright backgrounds blink here, palette and font are not used: three notices.
    EXPECT_EQ(art.Notices.size(), 3u);
}

TEST(XBinArt, BrokenFilesAreRefusedOrMended) {
    ArtPages art;
    EXPECT_FALSE(ReadArt(Bytes("XBIN"), ArtFormat::XBin, art));
    EXPECT_FALSE(ReadArt(Bytes("XBIM\x1a\x50\x00\x19\x00\x10\x00"), ArtFormat::XBin, art));
    // A width of 0 leaves no columns to put a cell in, so the header is refused even though its
    // other fields are usable.
    EXPECT_FALSE(ReadArt(XBinHeader(0, 25, 0), ArtFormat::XBin, art));
    // Data that ends early, a run cut off in its middle: the rest stays blank.
    auto b = XBinHeader(80, 30, 0x04);
    // 0xFF is one pair repeated 64 times, which fills columns 1 to 64. 0x05 announces six plain
    // pairs, but only one follows: y is kept in column 65 and the five missing ones stay blank.
    const std::vector<Byte> runs = {0xFF, 'x', 0x07, 0x05, 'y', 0x01};
    b.insert(b.end(), runs.begin(), runs.end());
    ASSERT_TRUE(ReadArt(b, ArtFormat::XBin, art));
    // The data covers only 65 cells, so the page count can't come from it. The same art object has
    // been through the refused reads above, and nothing of them may add to the count.
    ASSERT_EQ(art.Pages.size(), 2u);  // 30 rows by the header
    EXPECT_EQ(CellAt(art.Pages[0], 64, 1).Ch, 'x');
    EXPECT_EQ(CellAt(art.Pages[0], 65, 1).Ch, 'y');
    EXPECT_EQ(CellAt(art.Pages[0], 66, 1).Ch, ' ');
}

TEST(ArtFormats, AreKnownByContentBeforeTheirName) {
    const auto sauceAnsi = WithSauce(Bytes("abc"), {.Cols = 80, .Rows = 1});
    const auto sauceBin =
        WithSauce(Pairs(80, 'a'), {.DataType = SauceType::BinaryText, .FileType = 40});
    struct Case {
        std::vector<Byte> Bytes;
        const char* Name;
        ArtFormat Want;
    };
    // The cases show the order of the tests: a SAUCE record beats an XBin header, the header beats
    // the name, and an escape sequence makes even a .txt file ANSI art. The name decides only for
    // plain content, in upper or lower case, and only by its part after the last slash. Content
    // that starts with ZOK or BM is no art here, although both samples hold an escape sequence.
    // The BM string needs its length, since it ends in zero bytes.
    const std::vector<Case> cases = {
        {XBinHeader(80, 25, 0), "bild.ans", ArtFormat::XBin},
        {WithSauce(XBinHeader(80, 25, 0), {.DataType = SauceType::BinaryText, .FileType = 40}),
         "bild.xb", ArtFormat::Bin},
        {sauceAnsi, "bild.bin", ArtFormat::Ansi},
        {sauceBin, "bild.txt", ArtFormat::Bin},
        {Bytes("Hallo \x1b[1;31mrot\x1b[0m"), "gruss.txt", ArtFormat::Ansi},
        {Bytes("Hallo"), "gruss.txt", ArtFormat::None},
        {Bytes("Hallo"), "GRUSS.ANS", ArtFormat::Ansi},
        {Bytes("Hallo"), "file_id.diz", ArtFormat::Ansi},
        {Bytes("Hallo"), "x.Asc", ArtFormat::Ansi},
        {Pairs(10, 'a'), "bild.BIN", ArtFormat::Bin},
        {Pairs(10, 'a'), "bild.xb", ArtFormat::XBin},
        {Bytes("ZOK\r\x1b[1mvoller Seiten"), "show.ans", ArtFormat::None},
        {Bytes(std::string("BM\x1b[1m\0\0", 8)), "bild.bmp", ArtFormat::None},
        {Bytes("Hallo"), "ordner.ans/datei", ArtFormat::None},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectArtFormat(c.Bytes, c.Name), c.Want) << c.Name;
}

}  // namespace
