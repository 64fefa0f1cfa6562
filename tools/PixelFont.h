// A small 5x7 pixel font for the captions drawn into the demo's picture.
#pragma once

#include <array>

// Seven rows of five pixels ('#' set) for A..Z, 0..9 and a few signs; a blank for others.
const std::array<const char*, 7>& PixelGlyph(char c);
