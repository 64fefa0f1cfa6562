// The colours of the adapter, in one place for every backend, the raster and the art files:
// the 16 colours of the text mode, the colour registers they come from, the order in which
// ANSI numbers them and the exchange of an attribute's foreground and background.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Types.h"

// The 16 colours as 0xRRGGBB: each component 00, 55, AA or FF; brown has the half green.
inline constexpr std::array<unsigned, 16> VgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The same as opaque 0xAARRGGBB pixels.
inline constexpr std::array<std::uint32_t, 16> VgaPalette = [] {
    std::array<std::uint32_t, 16> pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | VgaColours[i];
    return pixels;
}();

// The colour registers of graphics mode 0x12 at its start: 6 bits of red, green and blue.
inline constexpr std::array<std::array<Byte, 3>, 16> VgaColourRegisters = [] {
    std::array<std::array<Byte, 3>, 16> registers{};
    for (std::size_t i = 0; i < registers.size(); ++i)
        for (int k = 0; k < 3; ++k)
            registers[i][static_cast<std::size_t>(k)] =
                static_cast<Byte>(((VgaColours[i] >> (16 - 8 * k)) & 0xFF) >> 2);
    return registers;
}();

// The adapter numbers its colours blue, green, red (bits 0, 1, 2), ANSI red, green, blue:
// the exchange of bits 0 and 2, the brightness bit 3 kept. It is its own inverse.
constexpr int AnsiOrder(int colour) {
    return (colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

// An attribute with its foreground and background colours exchanged (bits 0-2 and 4-6); the
// brightness bit 3 and the blink bit 7 stay. 0x70 and 0x07 give each other.
constexpr Byte SwappedColours(Byte attr) {
    return static_cast<Byte>((attr & 0x88) | ((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}
