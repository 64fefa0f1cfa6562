// The SAUCE record at the end of art files: found, and every field used that fits the file.
#include <gtest/gtest.h>

#include "tests/formats/ArtTestHelpers.h"

namespace {

// 100 blinking letters: with the record's 160 columns they are one row, of which 80 are
// kept; wrapped at 80 they would be two. Blinking says whether the iCE flag was used.
std::string Art() {
    std::string a = "\x1b[5m";
    for (int i = 0; i < 100; ++i) a += static_cast<char>('a' + i % 26);
    return a;
}
const char* const RowTwoAt80 = "c";  // the 81st letter

struct SauceCase {
    const char* Name;
    SauceByHand Record;
    bool Wrapped;  // read at 80 columns (the record named no width)
};

class SauceRecords : public ::testing::TestWithParam<SauceCase> {};

// One doubtful field sets aside only itself: the width, the iCE flag and the title of the
// rest of the record stay, the art ends before the record and its comments, and a width
// that is not there is told.
TEST_P(SauceRecords, KeepEveryFieldThatAgreesWithTheFile) {
    const SauceCase& c = GetParam();
    const std::size_t artSize = Art().size();
    const auto bytes = WithSauce(Bytes(Art()), c.Record);
    const SauceInfo s = ReadSauce(bytes);
    ASSERT_TRUE(s.Present);
    EXPECT_EQ(s.DataEnd, artSize);
    const ArtPages art = ReadAs(bytes, ArtFormat::Ansi);
    EXPECT_EQ(CellAt(art.Pages[0], 1, 2).Ch, c.Wrapped ? RowTwoAt80[0] : ' ');
    EXPECT_EQ(art.Title, "Bild");
    std::vector<std::string> told = {ArtNotice::BrightBackgrounds};
    if (c.Wrapped)
        told.insert(told.begin(), "Der SAUCE-Eintrag nennt keine Breite: gelesen mit 80 Spalten.");
    else
        told.insert(told.begin(), ArtNotice::WideArt);
    EXPECT_EQ(art.Notices, told);
}

constexpr Byte Ice = SauceNonBlink;
INSTANTIATE_TEST_SUITE_P(
    Cases, SauceRecords,
    ::testing::Values(
        SauceCase{"Plain", {.FileSize = 104, .Cols = 160, .Rows = 1, .Flags = Ice}, false},
        SauceCase{
            "SizeOneByteTooLarge", {.FileSize = 105, .Cols = 160, .Rows = 1, .Flags = Ice}, false},
        SauceCase{"SizeCountingTheRecord",
                  {.FileSize = 104 + 129, .Cols = 160, .Rows = 1, .Flags = Ice},
                  false},
        SauceCase{"SizeFarBeyondTheFile",
                  {.FileSize = 400000, .Cols = 160, .Rows = 1, .Flags = Ice},
                  false},
        SauceCase{"NoColumns", {.Cols = 0, .Rows = 1, .Flags = Ice}, true},
        SauceCase{"AbsurdRows", {.Cols = 160, .Rows = 60000, .Flags = Ice}, false},
        SauceCase{"Comments", {.Cols = 160, .Comments = 2, .Flags = Ice}, false},
        SauceCase{"CommentsMiscounted",
                  {.Cols = 160, .Comments = 3, .Flags = Ice, .CommentsWritten = 2},
                  false},
        SauceCase{"CommentsNotCounted",
                  {.Cols = 160, .Comments = 0, .Flags = Ice, .CommentsWritten = 1},
                  false},
        SauceCase{"CommentsCountedButNotThere",
                  {.Cols = 160, .Comments = 1, .Flags = Ice, .CommentsWritten = 0},
                  false},
        SauceCase{"MoreCommentsThanTheFileHolds",
                  {.Cols = 160, .Comments = 200, .Flags = Ice, .CommentsWritten = 0},
                  false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Sauce, WithoutARecordEverythingIsArt) {
    const auto bytes = Bytes(std::string(45, 'y') + std::string(200, 'z'));
    const SauceInfo s = ReadSauce(bytes);
    EXPECT_FALSE(s.Present);
    EXPECT_EQ(s.DataEnd, bytes.size());
    const ArtPages art = ReadAs(bytes, ArtFormat::Ansi);
    EXPECT_EQ(CellAt(art.Pages[0], 80, 3).Ch, 'z');  // 80 columns without a record
    EXPECT_EQ(art.Title, "");
}

TEST(Sauce, TheRecordsWeWriteAreReadBack) {
    std::vector<Byte> art = Bytes("xyz");
    const auto rec = MakeSauce({.Title = "Ein sehr langer Titel, der nicht ganz passt",
                                .FileSize = 3,
                                .DataType = SauceType::Character,
                                .FileType = 1,
                                .TInfo1 = 80,
                                .TInfo2 = 1,
                                .Flags = SauceNinePixels});
    art.insert(art.end(), rec.begin(), rec.end());
    const SauceInfo s = ReadSauce(art);
    ASSERT_TRUE(s.Present);
    EXPECT_EQ(s.DataEnd, 3u);
    EXPECT_EQ(s.Title, "Ein sehr langer Titel, der nicht ga");  // 35 characters
    EXPECT_EQ(s.TInfo1, 80);
    EXPECT_EQ(s.Flags, SauceNinePixels);
}

}  // namespace
