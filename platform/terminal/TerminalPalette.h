// The terminal's 16 colours set to the VGA ones, where the terminal tells its palette: the
// page's colours are then exact and short to write ("ESC[93;41m" instead of two 24-bit
// colours in some 30 bytes). The colours the terminal had are kept as it named them and
// given back on every way out. Pure over strings: the backend writes and reads.
#pragma once

#include <array>
#include <string>
#include <string_view>

// Each colour as the terminal answered it ("rgb:cdcd/0000/0000"); empty: no answer.
using PaletteAnswers = std::array<std::string, 16>;

// The questions for the 16 colours, one OSC 4 each.
std::string PaletteQuery();
// The 16 colours set to the VGA ones.
std::string PaletteSetVga();
// The colours set back as answered; empty when any is missing.
std::string PaletteRestore(const PaletteAnswers& answers);

// An X colour specification "rgb:R/G/B" (1 to 4 hex digits each) as 0xRRGGBB.
bool ParseColourSpec(std::string_view spec, unsigned& rgb);
// Takes the body of an OSC answer ("4;1;rgb:cdcd/0000/0000", pairs may repeat); false when
// it is no palette answer. Only well-formed colours are kept, as they are written back.
bool TakePaletteAnswer(std::string_view body, PaletteAnswers& answers);

bool AllAnswered(const PaletteAnswers& answers);
// Every colour answered and each the VGA colour.
bool ShowsVga(const PaletteAnswers& answers);
