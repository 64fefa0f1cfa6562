// The 8x16 glyphs of the window's text mode, taken at run time from a PSF console font
// (PSF1 or PSF2, or PCF in code page 437 order; gzip-compressed or plain) and placed by code page
// 437 code.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Types.h"

inline constexpr int GlyphHeight = 16;

struct ConsoleFont {
    // Rows[code][line]: bit 7 is the leftmost of the eight pixel columns.
    std::array<std::array<Byte, GlyphHeight>, 256> Rows{};
};

// The font in a file's bytes (after any gzip is undone); false with the reason.
bool ParseConsoleFont(const std::vector<Byte>& data, ConsoleFont& font, std::string& why);

// Reads one PSF or PCF file; false with a reason (German, for the user) when it is not a complete
// 8x16 font that covers every code page 437 character.
bool LoadConsoleFont(const std::string& path, ConsoleFont& font, std::string& reason);

// The font named by PRESENTER_FONT, else the usual places of the console-data font.
// False with the message to show when none can be used.
bool FindConsoleFont(ConsoleFont& font, std::string& message);
