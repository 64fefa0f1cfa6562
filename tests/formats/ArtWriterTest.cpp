// Pages written as ANSI art, BIN and XBin and read back cell for cell, and what the
// written files hold.
#include <gtest/gtest.h>

#include <random>

#include "formats/BinArt.h"
#include "tests/formats/ArtTestHelpers.h"

namespace {

bool ReaderControl(Byte ch) {
    return ch == 9 || ch == 10 || ch == 13 || ch == 26 || ch == 27;
}

void SetCell(ScreenImage& p, int i, Byte ch, Byte attr) {
    p[static_cast<std::size_t>(2 * i)] = ch;
    p[static_cast<std::size_t>(2 * i + 1)] = attr;
}

ScreenImage BlankPage() {
    ScreenImage p;
    for (int i = 0; i < 2000; ++i) SetCell(p, i, ' ', 7);
    return p;
}

// Pages that exercise the writers: every attribute, every character, runs of every kind,
// rows that end early and full rows, an empty row after a full one, controls everywhere.
std::vector<std::pair<std::string, ScreenImage>> Pages() {
    std::vector<std::pair<std::string, ScreenImage>> pages;
    ScreenImage every = BlankPage();
    for (int i = 0; i < 2000; ++i)
        SetCell(every, i, static_cast<Byte>(i % 256), static_cast<Byte>(i / 7));
    pages.emplace_back("EveryCharacterAndAttribute", every);

    ScreenImage rows = BlankPage();
    for (int c = 0; c < 80; ++c) SetCell(rows, c, 0xDB, 0x1E);           // full row 1
    SetCell(rows, 80 * 2 + 5, 'x', 0x07);                                // row 2 empty, row 3 short
    for (int c = 0; c < 80; ++c) SetCell(rows, 80 * 5 + c, ' ', 0x47);   // full row of blanks
    for (int c = 0; c < 80; ++c) SetCell(rows, 80 * 24 + c, 'z', 0x8C);  // full last row
    SetCell(rows, 80 * 10 + 79, 0x08, 0x2F);                             // a backspace at the end
    SetCell(rows, 80 * 11 + 0, 0x07, 0x2F);                              // a bell at the start
    pages.emplace_back("RowsOfEveryLength", rows);

    // At every row end the cells go on into the next row as a run would: the same cell,
    // the same character, the same attribute, in turn.
    ScreenImage ends = BlankPage();
    for (int row = 0; row < 25; ++row)
        for (int c = 0; c < 80; ++c) {
            const int kind = row % 3, at = row * 80 + c;
            const bool edge = c < 4 || c >= 76;
            const Byte ch = edge && kind != 2 ? 0xB1 : static_cast<Byte>('a' + c % 26);
            const Byte attr = edge && kind != 1 ? 0x1E : static_cast<Byte>(c * 3);
            SetCell(ends, at, ch, attr);
        }
    pages.emplace_back("RunsAtEveryRowEnd", ends);

    std::mt19937 random(13);
    for (int k = 0; k < 3; ++k) {
        ScreenImage p = BlankPage();
        // Patches of the same character or attribute, so that all runs occur.
        for (int i = 0; i < 2000; ++i) {
            const unsigned r = random();
            SetCell(p, i,
                    (r & 3) ? static_cast<Byte>(' ' + (i / 37) % 5) : static_cast<Byte>(r >> 8),
                    (r & 12) ? static_cast<Byte>((i / 53) * 17) : static_cast<Byte>(r >> 16));
        }
        pages.emplace_back("Patchy" + std::to_string(k), p);
    }
    return pages;
}

// What a page looks like after the ANSI art: the five codes that move every reader are
// blanks in their colours.
ScreenImage AsAnsiKeepsIt(ScreenImage p) {
    for (int i = 0; i < 2000; ++i)
        if (ReaderControl(p[static_cast<std::size_t>(2 * i)]))
            p[static_cast<std::size_t>(2 * i)] = ' ';
    return p;
}

void ExpectSamePage(const ScreenImage& got, const ScreenImage& want, const std::string& what) {
    for (int i = 0; i < 2000; ++i) {
        const Cell g = CellAt(got, i % 80 + 1, i / 80 + 1),
                   w = CellAt(want, i % 80 + 1, i / 80 + 1);
        if (g.Ch != w.Ch || g.Attr != w.Attr) {
            ADD_FAILURE() << what << ": column " << i % 80 + 1 << ", row " << i / 80 + 1 << " is "
                          << int(g.Ch) << "/" << int(g.Attr) << ", not " << int(w.Ch) << "/"
                          << int(w.Attr);
            return;
        }
    }
}

TEST(ArtWriters, PagesComeBackCellForCell) {
    using Writer = std::vector<Byte> (*)(const ScreenImage&, std::string_view);
    const struct {
        const char* Name;
        Writer Write;
        ArtFormat Format;
    } writers[] = {{"ans", WriteAnsiArt, ArtFormat::Ansi},
                   {"bin", WriteBinArt, ArtFormat::Bin},
                   {"xb", WriteXBinArt, ArtFormat::XBin}};
    for (const auto& [name, page] : Pages())
        for (const auto& w : writers) {
            const auto bytes = w.Write(page, "Vortrag");
            EXPECT_EQ(DetectArtFormat(bytes, "ohne-endung"), w.Format) << name << "." << w.Name;
            ArtPages art;
            ASSERT_TRUE(ReadArt(bytes, w.Format, art)) << name << "." << w.Name;
            ASSERT_EQ(art.Pages.size(), 1u) << name << "." << w.Name;
            EXPECT_EQ(art.Title, "Vortrag");
            // Attribute bit 7 blinks in all three files: nothing to tell.
            EXPECT_TRUE(art.Notices.empty()) << name << "." << w.Name;
            ExpectSamePage(art.Pages[0], w.Format == ArtFormat::Ansi ? AsAnsiKeepsIt(page) : page,
                           name + "." + w.Name);
        }
}

std::string DataOf(const std::vector<Byte>& bytes) {
    const SauceInfo s = ReadSauce(bytes);
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(s.DataEnd));
}

// Each run of the written XBin begins and ends in one row (the format's rule, which some
// readers rely on), for every page of the round trip.
TEST(XBinWriter, EveryRunStaysInItsRow) {
    for (const auto& [name, page] : Pages()) {
        const auto xb = WriteXBinArt(page, "");
        const std::size_t end = ReadSauce(xb).DataEnd;
        int cell = 0, runs = 0;
        for (std::size_t at = XBinHeaderSize; at < end; ++runs) {
            const int kind = xb[at] >> 6, count = (xb[at] & 0x3F) + 1;
            ASSERT_EQ(cell / 80, (cell + count - 1) / 80)
                << name << ": run " << runs << " of " << count << " cells from column "
                << cell % 80 + 1 << " of row " << cell / 80 + 1;
            const std::size_t sizes[] = {1 + 2u * count, 2 + 1u * count, 2 + 1u * count, 3};
            at += sizes[kind];
            cell += count;
        }
        EXPECT_EQ(cell, 2000) << name;
    }
}

TEST(AnsiWriter, WritesShortChangesAndNoLineEndAfterAFullRow) {
    ScreenImage p = BlankPage();
    for (int c = 0; c < 80; ++c) SetCell(p, c, 'a', 0x07);
    SetCell(p, 80, 'b', 0x0C);      // row 2: bright red
    SetCell(p, 81, 'c', 0x04);      // red: bold off needs a reset
    SetCell(p, 82, 'd', 0x14);      // blue background added
    SetCell(p, 83, 'e', 0x94);      // blink added
    SetCell(p, 160, '\x1b', 0x07);  // row 3: an escape character as a blank
    const std::string data = DataOf(WriteAnsiArt(p, "t"));
    const std::string want = "\x1b[0m" + std::string(80, 'a') + "\x1b[1;31mb\x1b[0;31mc\x1b[44md" +
                             "\x1b[5me\x1b[0m\r\n \r\n";
    EXPECT_EQ(data.substr(0, want.size()), want);
    // Rows 4 to 24 are empty; row 25 is drawn so that readers see 25 rows.
    std::string rest;
    for (int r = 4; r <= 24; ++r) rest += "\r\n";
    EXPECT_EQ(data.substr(want.size()), rest + " \x1b[0m");
}

TEST(AnsiWriter, ControlCodesKeepTheLayoutInATerminal) {
    ScreenImage p = BlankPage();
    SetCell(p, 0, 0x08, 0x07);
    SetCell(p, 1, 'x', 0x07);
    const std::string data = DataOf(WriteAnsiArt(p, ""));
    const std::string want = "\x1b[0m\x1b[s\x08\x1b[u\x1b[Cx\r\n";
    EXPECT_EQ(data.substr(0, want.size()), want);
}

TEST(ArtWriters, RecordsSayWhatTheFileIs) {
    const ScreenImage p = BlankPage();
    const SauceInfo ans = ReadSauce(WriteAnsiArt(p, "Titel"));
    EXPECT_EQ(ans.DataType, SauceType::Character);
    EXPECT_EQ(ans.FileType, 1);
    EXPECT_EQ(ans.TInfo1, 80);
    EXPECT_EQ(ans.TInfo2, 25);
    EXPECT_EQ(ans.Flags, SauceNinePixels);
    EXPECT_EQ(ans.Title, "Titel");
    const auto binBytes = WriteBinArt(p, "Titel");
    EXPECT_EQ(binBytes.size(), 4000u + 1 + 128);
    const SauceInfo bin = ReadSauce(binBytes);
    EXPECT_EQ(bin.DataType, SauceType::BinaryText);
    EXPECT_EQ(bin.FileType, 40);
    EXPECT_EQ(bin.FileSize, 4000u);
    const auto xb = WriteXBinArt(p, "Titel");
    XBinHeader h;
    ASSERT_TRUE(ReadXBinHeader(xb, h));
    EXPECT_EQ(h.Width, 80);
    EXPECT_EQ(h.Height, 25);
    EXPECT_EQ(h.Flags, XBinFlag::Compressed);
    // A blank page: every row a run of 64 cells and one of 16.
    EXPECT_EQ(ReadSauce(xb).DataEnd, 11u + 25 * 2 * 3);
    EXPECT_EQ(ReadSauce(xb).DataType, SauceType::XBin);
}

}  // namespace
