// The colour palette, where the drawing attribute and the keep-background choice are
// made, and the two commands that apply the drawing attribute to the whole page.
#pragma once

#include <array>

#include "platform/Types.h"

// The 16 colour names, padded to 13 characters, and at 16 the "keep background" entry.
inline constexpr int KeepBackgroundEntry = 16;
extern const std::array<CountedString, 17> ColourNames;

// Enter sets DrawAttr (blink cleared) and KeepBackground; Esc changes nothing.
void ColourPalette();

// After a yes: every cell becomes a blank in DrawAttr; PageAttr = DrawAttr; the project
// counts as changed.
void ClearPage();

// After a yes: every cell takes DrawAttr, characters kept; PageAttr = DrawAttr.
void RecolourPage();
