// What every art reader must give for any bytes: pages within bounds, each notice once,
// and pages that the writers give back cell for cell.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <set>

#include "formats/ArtFiles.h"

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline void CheckPages(const ArtPages& art) {
    Require(!art.Pages.empty() && art.Pages.size() <= static_cast<std::size_t>(MaxArtPages));
    Require(std::set<std::string>(art.Notices.begin(), art.Notices.end()).size() ==
            art.Notices.size());
    Require(art.Title.size() <= 35);
}

// The first page through one writer and its reader again.
inline void CheckRoundTrip(const ScreenImage& page,
                           std::vector<Byte> (*write)(const ScreenImage&, std::string_view),
                           ArtFormat format) {
    ScreenImage want = page;
    if (format == ArtFormat::Ansi)
        for (std::size_t i = 0; i < want.size(); i += 2)
            if (want[i] == 9 || want[i] == 10 || want[i] == 13 || want[i] == 26 || want[i] == 27)
                want[i] = ' ';
    const std::vector<Byte> bytes = write(page, "Fuzz");
    Require(DetectArtFormat(bytes, "") == format);
    ArtPages back;
    Require(ReadArt(bytes, format, back));
    Require(back.Pages.size() == 1 && back.Pages[0] == want);
}
