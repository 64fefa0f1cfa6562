// ANSI art: CP437 text with the escape sequences that art files use.
#pragma once

#include <span>

#include "formats/ArtCanvas.h"
#include "platform/Vga.h"

// Draws the art (the bytes before the SAUCE record) onto the canvas, `width` columns wide.
void DrawAnsiArt(std::span<const Byte> data, long width, ArtCanvas& canvas);

// The colour numbers of SGR 30-37 and 40-47 run black, red, green, yellow, blue, magenta,
// cyan, white; the attribute's run black, blue, green, cyan, red, magenta, brown, grey.
constexpr Byte AnsiColour(Byte pcColour) {
    return static_cast<Byte>(AnsiOrder(pcColour & 7));
}
