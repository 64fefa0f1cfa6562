// BIN (character and attribute pairs, rows of a fixed width) and XBin (a header, perhaps
// a palette and a font, then plain or run-length compressed pairs).
#pragma once

#include <span>

#include "formats/ArtCanvas.h"

// Pairs in rows of `width` cells; the art is as tall as its pairs make it.
void DrawBinArt(std::span<const Byte> data, long width, ArtCanvas& canvas);

inline constexpr std::size_t XBinHeaderSize = 11;
inline constexpr std::size_t XBinPaletteSize = 16 * 3;  // 16 colours of 6-bit red, green, blue
namespace XBinFlag {
inline constexpr Byte Palette = 0x01;
inline constexpr Byte Font = 0x02;
inline constexpr Byte Compressed = 0x04;
inline constexpr Byte NonBlink = 0x08;
inline constexpr Byte Chars512 = 0x10;
}  // namespace XBinFlag

struct XBinHeader {
    long Width = 0, Height = 0;
    Byte FontHeight = 0, Flags = 0;
};
// The header of an XBin file: false without the magic or with no columns.
bool ReadXBinHeader(std::span<const Byte> data, XBinHeader& header);
// Draws the image data after the header, palette and font. Data that ends early leaves
// the rest blank.
void DrawXBinArt(std::span<const Byte> data, const XBinHeader& header, ArtCanvas& canvas);
