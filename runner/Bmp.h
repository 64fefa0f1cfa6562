// Showing a BMP picture of 640x480 pixels with 16 or 2 colours in the 640x480 16-colour
// graphics mode.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "platform/Types.h"

// The first 38 bytes of the file: the file header and the start of the information header.
namespace BmpLayout {
inline constexpr std::size_t HeaderSize = 38;
inline constexpr std::size_t Signature = 0;      // "BM"
inline constexpr std::size_t PixelOffset = 10;   // 32-bit: where the rows begin
inline constexpr std::size_t InfoSize = 14;      // 32-bit: size of the information header
inline constexpr std::size_t Width = 18;         // 32-bit
inline constexpr std::size_t Height = 22;        // 32-bit; positive: rows from the bottom up
inline constexpr std::size_t BitsPerPixel = 28;  // 16-bit
inline constexpr std::size_t Compression = 30;   // 32-bit
inline constexpr std::size_t ColourTable = 54;   // 16 entries of blue, green, red, reserved
// The colour table follows the information header: at 54 after the classic 40 bytes, later
// after the longer headers (up to 124 bytes) that paint programs write.
inline constexpr std::size_t LongestInfoSize = 124;
}  // namespace BmpLayout
using BmpHeader = std::array<Byte, BmpLayout::HeaderSize>;
static_assert(BmpLayout::Compression + 4 <= BmpLayout::HeaderSize);

// True with the whole picture on the screen in graphics mode; false after a message, the
// display in text mode (cleared when the failure came while the rows were drawn).
bool ShowBmp(const CountedString& path);

// The picture read into a frame of its own, as ShowBmp would show it (pixels, palette and
// colour registers), without touching the display: for exporting a picture page. A file
// that is refused has been reported as ShowBmp reports it; one whose rows end early gives
// Incomplete with the rows that are there, and no message. colours: the colour registers
// the picture sets (16, or 2 for a 1-bit picture; the others are black in the frame).
enum class BmpRead { Complete, Incomplete, Refused };
BmpRead ReadBmp(const CountedString& path, GraphicsState& frame, int& colours);

// The same reading without a message: what refused the file, if anything. Only a plain
// file is read, and never more of it than the picture needs.
enum class BmpFault { None, NotFound, WrongFormat, BadPalette };
BmpRead ReadBmpFile(const CountedString& path, GraphicsState& frame, int& colours, BmpFault& fault);

// The file of a picture as ReadBmp reads it (colours 16 or 2): an uncompressed 640x480
// BMP that ReadBmp reads back as the same frame, and nothing else of the file it came from.
std::vector<Byte> EncodeBmp(const GraphicsState& frame, int colours);

// One pixel of the frame: x 0..639, y 0..479 from the top, colour 0..15.
void SetPixel(int x, int y, Byte colour);
