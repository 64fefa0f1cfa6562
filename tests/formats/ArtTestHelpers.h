// Small helpers for the art file tests: bytes from text, cells of a read page, records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/ArtFiles.h"
#include "formats/Sauce.h"

inline std::vector<Byte> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Cell (col, row) of a page, both 1-based.
inline Cell CellAt(const ScreenImage& p, int col, int row) {
    const auto at = static_cast<std::size_t>(CellOffset(col, row));
    return {p[at], p[at + 1]};
}

// The art read as `format`, with the test stopped when the reader refuses it.
inline ArtPages ReadAs(const std::vector<Byte>& bytes, ArtFormat format) {
    ArtPages pages;
    EXPECT_TRUE(ReadArt(bytes, format, pages));
    if (pages.Pages.empty()) pages.Pages.emplace_back();
    return pages;
}

// A SAUCE record by hand, so that it can lie; the COMNT block before it has as many lines
// as the record counts unless CommentsWritten says otherwise.
struct SauceByHand {
    std::string Title = "Bild";
    std::uint32_t FileSize = 0;
    Byte DataType = SauceType::Character;
    Byte FileType = 1;
    std::uint16_t Cols = 80, Rows = 25;
    Byte Comments = 0;
    Byte Flags = 0;
    int CommentsWritten = -1;
};
inline std::vector<Byte> WithSauce(std::vector<Byte> art, const SauceByHand& s) {
    art.push_back(26);
    const int lines = s.CommentsWritten < 0 ? s.Comments : s.CommentsWritten;
    if (lines > 0) {
        const std::string block = "COMNT" + std::string(64u * static_cast<unsigned>(lines), 'c');
        art.insert(art.end(), block.begin(), block.end());
    }
    std::vector<Byte> r(SauceSize, 0);
    const std::string id = "SAUCE00";
    std::copy(id.begin(), id.end(), r.begin());
    std::fill(r.begin() + 7, r.begin() + 94, ' ');
    std::copy(s.Title.begin(), s.Title.end(), r.begin() + 7);
    for (int i = 0; i < 4; ++i)
        r[90 + static_cast<std::size_t>(i)] = static_cast<Byte>(s.FileSize >> (8 * i));
    r[94] = s.DataType;
    r[95] = s.FileType;
    r[96] = static_cast<Byte>(s.Cols);
    r[97] = static_cast<Byte>(s.Cols >> 8);
    r[98] = static_cast<Byte>(s.Rows);
    r[99] = static_cast<Byte>(s.Rows >> 8);
    r[104] = s.Comments;
    r[105] = s.Flags;
    art.insert(art.end(), r.begin(), r.end());
    return art;
}
