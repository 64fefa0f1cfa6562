// The SAUCE record that text art files carry at their end: 128 bytes, perhaps after a
// block of comment lines and the end-of-file character 26. Read from the end of a file,
// and made for the files we write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/Types.h"

inline constexpr std::size_t SauceSize = 128;
inline constexpr std::size_t SauceCommentLine = 64;

// Data types and file types of the record that the art files use.
namespace SauceType {
inline constexpr Byte Character = 1;   // file types 0 ASCII, 1 ANSI art, 2 animated ANSI art
inline constexpr Byte BinaryText = 5;  // file type: width / 2
inline constexpr Byte XBin = 6;
}  // namespace SauceType

// Bits of TFlags: bit 0 makes attribute bit 7 a bright background instead of blinking;
// bits 1-2 = 2 asks for 9-pixel wide letters.
inline constexpr Byte SauceNonBlink = 0x01;
inline constexpr Byte SauceNinePixels = 0x04;

// Every field is used that agrees with the file, as art readers do: a record with one
// doubtful field keeps its width, its iCE flag and its title. What decides nothing here is
// not checked (the file size, often counting the record or one byte off; the rows, as the
// art is as tall as it draws).
struct SauceInfo {
    bool Present = false;     // a record is at the end of the file
    std::size_t DataEnd = 0;  // where the art ends: before the record, its comments and 26
    std::uint32_t FileSize = 0;
    Byte DataType = 0;
    Byte FileType = 0;
    std::uint16_t TInfo1 = 0;  // columns for character art and XBin
    std::uint16_t TInfo2 = 0;  // rows
    Byte Comments = 0;         // comment lines as the record counts them
    Byte CommentsFound = 0;    // ... and as the COMNT block before it has them
    Byte Flags = 0;
    std::string Title;  // blanks and zero bytes at the end cut
};

// Looks for the record at the end of the bytes. Without one, DataEnd is the whole size.
// The comment block is found by its mark "COMNT" where the count puts it, or at another
// count when the record miscounts it; without the mark the art ends before the record.
SauceInfo ReadSauce(std::span<const Byte> bytes);

// The columns of the art by its record; 0 when the record names none (character art with
// TInfo1 0, BIN with file type 0) or is not one of these kinds.
long SauceWidth(const SauceInfo& sauce);

struct SauceFields {
    std::string_view Title;  // CP437, cut to 35 characters
    std::uint32_t FileSize = 0;
    Byte DataType = 0;
    Byte FileType = 0;
    std::uint16_t TInfo1 = 0;
    std::uint16_t TInfo2 = 0;
    Byte Flags = 0;
};
// The end-of-file character and the record, for appending after the art.
std::array<Byte, SauceSize + 1> MakeSauce(const SauceFields& fields);
