// Text art files (ANSI art, BIN, XBin, each with an optional SAUCE record) to and from
// pages: pure functions between bytes and 4000-byte screen images. Nothing here draws or
// touches a file; the callers read and write the bytes and show the notices.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

enum class ArtFormat { None, Ansi, Bin, XBin };

// What a file is, known by its content first (a SAUCE record, the XBin magic, escape
// sequences) and by the extension of its name (.ans .asc .diz .bin .xb, any case) after.
// None for a project file and for anything that is not art.
ArtFormat DetectArtFormat(std::span<const Byte> bytes, std::string_view fileName);

// An art file cut into pages of 25 rows: the first 80 columns, the last page filled with
// blanks, at most MaxArtPages pages. Notices are German CP437 texts for the user, each
// said once (wider art cut, more pages than fit, iCE colours that blink here, a palette or
// font in the file that is not used).
inline constexpr int MaxArtPages = 125;
struct ArtPages {
    std::vector<ScreenImage> Pages;
    std::vector<std::string> Notices;
    std::string Title;  // from SAUCE, blanks at the end cut; empty without one
};
// False only for bytes that are no art of the given format (a broken XBin header, say);
// every other oddity of a file is mended and, where the user should know, noticed.
bool ReadArt(std::span<const Byte> bytes, ArtFormat format, ArtPages& out);

// One page out, with a SAUCE record whose title is `title` (CP437, cut to 35 characters).
std::vector<Byte> WriteAnsiArt(const ScreenImage& page, std::string_view title);
std::vector<Byte> WriteBinArt(const ScreenImage& page, std::string_view title);
std::vector<Byte> WriteXBinArt(const ScreenImage& page, std::string_view title);
