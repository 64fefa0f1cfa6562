// The character picker: all 256 characters in a grid of 8 rows of 32, one chosen with the
// arrow keys and Enter. The highlighted position is kept for the whole run.
#pragma once

#include <string_view>

#include "platform/Types.h"

struct CharPickerState {
    Byte PickCol = 0;  // 0..31
    Byte PickRow = 0;  // 0..7
};
extern CharPickerState Picker;

// Start-up: the picker starts on the first character.
void InitCharPicker();

// Shows the grid under " " + title + " "; true on Enter, false on Esc. Either way ch gets the
// highlighted character, with 0 and 255 given as a blank.
bool PickChar(std::string_view title, Byte& ch);
