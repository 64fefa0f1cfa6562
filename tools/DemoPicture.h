// The demo's picture, drawn by program: a lake landscape at dusk in 16 colours of our own
// choosing, 640x480 pixels, and its file in the 4-bit uncompressed BMP format.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Types.h"

inline constexpr int PictureWidth = 640;
inline constexpr int PictureHeight = 480;

struct IndexedPicture {
    std::array<std::array<Byte, 3>, 16> Palette{};  // red, green, blue, 0..255
    std::vector<Byte> Pixels;                       // colour indices, top row first
};

IndexedPicture DrawDemoPicture();

// Writes a 640x480 picture as a 4-bit BMP (14-byte file header, 40-byte information
// header, 16 colours at offset 54, rows from the bottom up); false with a message.
bool WriteBmp4(const std::filesystem::path& file, const IndexedPicture& picture,
               std::string& error);
