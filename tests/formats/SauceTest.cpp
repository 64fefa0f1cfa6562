// The SAUCE record at the end of art files: found, believed only when it fits the file.
#include <gtest/gtest.h>

#include "tests/formats/ArtTestHelpers.h"

namespace {

// 45 letters: with a SAUCE width of 40 that is believed, the 41st starts row 2.
const std::string Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
// ... and sequences that draw nothing, so that a comment block could fit in the file.
std::string Art() {
    std::string a = Letters;
    for (int i = 0; i < 25; ++i) a += "\x1b[0m";
    return a;
}

struct SauceCase {
    const char* Name;
    SauceByHand Record;
    bool Trusted;
};

class SauceRecords : public ::testing::TestWithParam<SauceCase> {};

TEST_P(SauceRecords, AreBelievedOnlyWhenTheyFitTheFile) {
    const SauceCase& c = GetParam();
    const auto bytes = WithSauce(Bytes(Art()), c.Record);
    const SauceInfo s = ReadSauce(bytes);
    EXPECT_TRUE(s.Present);
    EXPECT_EQ(s.Trusted, c.Trusted);
    // The art never takes in the record, its comments or the end-of-file character.
    const ArtPages art = ReadAs(bytes, ArtFormat::Ansi);
    EXPECT_EQ(CellAt(art.Pages[0], 1, 2).Ch, c.Trusted ? 'O' : ' ');
    EXPECT_EQ(CellAt(art.Pages[0], 45, 1).Ch, c.Trusted ? ' ' : 'S');
    EXPECT_EQ(CellAt(art.Pages[0], 7, 2).Ch, ' ');
    EXPECT_EQ(CellAt(art.Pages[0], 46, 1).Ch, ' ');
    EXPECT_EQ(art.Title, c.Trusted ? "Bild" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SauceRecords,
    ::testing::Values(SauceCase{"Plain", {.FileSize = 45, .Cols = 40, .Rows = 2}, true},
                      SauceCase{"WithComments", {.Cols = 40, .Rows = 2, .Comments = 2}, true},
                      SauceCase{
                          "SizeBeyondTheFile", {.FileSize = 4000, .Cols = 40, .Rows = 2}, false},
                      SauceCase{"NoColumns", {.Cols = 0, .Rows = 2}, false},
                      SauceCase{"AbsurdRows", {.Cols = 40, .Rows = 60000}, false},
                      SauceCase{"CommentsThatAreNotThere",
                                {.Cols = 40, .Rows = 2, .Comments = 1, .WriteComments = false},
                                false},
                      SauceCase{"MoreCommentsThanTheFileHolds",
                                {.Cols = 40, .Rows = 2, .Comments = 200, .WriteComments = false},
                                false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Sauce, WithoutARecordEverythingIsArt) {
    const auto bytes = Bytes(Letters + std::string(200, 'z'));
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
    ASSERT_TRUE(s.Trusted);
    EXPECT_EQ(s.DataEnd, 3u);
    EXPECT_EQ(s.Title, "Ein sehr langer Titel, der nicht ga");  // 35 characters
    EXPECT_EQ(s.TInfo1, 80);
    EXPECT_EQ(s.Flags, SauceNinePixels);
}

}  // namespace
