// ANSI art: CP437 text with the escape sequences that art files use.
#pragma once

#include <span>

#include "formats/ArtCanvas.h"

// Draws the art (the bytes before the SAUCE record) onto the canvas, `width` columns wide.
void DrawAnsiArt(std::span<const Byte> data, long width, ArtCanvas& canvas);

// The colour numbers of SGR 30-37 and 40-47 run black, red, green, yellow, blue, magenta,
// cyan, white; the attribute's run black, blue, green, cyan, red, magenta, brown, grey.
// The exchange is its own inverse.
constexpr Byte AnsiColour(Byte pcColour) {
    constexpr Byte order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[pcColour & 7];
}
