// Text art files (ANSI art, BIN, XBin, each with an optional SAUCE record) to and from
// pages: pure functions between bytes and 4000-byte screen images. Nothing here draws or
// touches a file; the callers read and write the bytes and show the notices.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ArtPages.h"
#include "platform/Types.h"

enum class ArtFormat { None, Ansi, Bin, XBin };

// What a file is, known by its content first (a SAUCE record that fits the file, the XBin
// magic, escape sequences, in this order) and by the extension of its name (.ans .asc
// .diz .bin .xb, any case) after.
// None for a project file and for anything that is not art.
ArtFormat DetectArtFormat(std::span<const Byte> bytes, std::string_view fileName);

// The art cut into pages (formats/ArtPages.h) with its notices and title.
// False only for bytes that are no art of the given format (a broken XBin header, say);
// every other oddity of a file is mended and, where the user should know, noticed.
bool ReadArt(std::span<const Byte> bytes, ArtFormat format, ArtPages& out);

// The characters that no ANSI art file can hold as glyphs, because they move or stop
// every reader (tab, line feed, carriage return, end of file, escape: ○ ◙ ♪ → ←):
// WriteAnsiArt writes them as blanks in their colours. BIN and XBin keep them.
inline constexpr std::array<Byte, 5> AnsiBlankedChars = {9, 10, 13, 26, 27};
// How many cells of the page hold each of them, added to `counts`.
void CountAnsiBlanked(const ScreenImage& page, std::array<long, 5>& counts);

// One page out, with a SAUCE record whose title is `title` (CP437, cut to 35 characters).
std::vector<Byte> WriteAnsiArt(const ScreenImage& page, std::string_view title);
std::vector<Byte> WriteBinArt(const ScreenImage& page, std::string_view title);
std::vector<Byte> WriteXBinArt(const ScreenImage& page, std::string_view title);
