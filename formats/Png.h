// PNG files of the adapter's pictures, through libpng: pure functions from pixels to the
// bytes of a file. The pixels come from the one raster of platform/raster, so a PNG shows
// exactly what the window shows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Display.h"
#include "platform/Types.h"
#include "platform/raster/ConsoleFont.h"

// pixels: width x height words 0xAARRGGBB, row by row (alpha is not kept). An image of at
// most 256 colours is written with a palette. False (out empty) when libpng refuses.
bool EncodePng(const std::uint32_t* pixels, int width, int height, std::vector<Byte>& out);

// A text page as the window shows it: 720x400, 9x16 cells, blinking characters in their
// visible phase, no cursor.
bool TextPagePng(const ScreenImage& page, const ConsoleFont& font, std::vector<Byte>& out);

// The 640x480 graphics frame in its colour registers.
bool GraphicsFramePng(const GraphicsState& frame, std::vector<Byte>& out);
