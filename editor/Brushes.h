// The brushes: modal loops that paint while the cursor moves with the arrow keys. The
// character brush leaves its character in every cell it passes, the colour brush
// recolours cells or switches their blinking, the line brush draws box lines that turn
// corners by themselves. Left Shift held lifts a brush, right Shift held makes the
// character and line brushes paint blanks; Esc or Alt held ends a brush.
#pragma once

#include "platform/Types.h"

// Modes of the colour brush.
inline constexpr int ColourMode = 0, BlinkOnMode = 1, BlinkOffMode = 2;
// Styles of the line brush.
inline constexpr int SingleLines = 1, DoubleLines = 2;

void CharBrush(Byte ch);
void ColourBrush(int mode);
void LineBrush(int style);

// Paints ch at the cursor with step 0: nothing while left Shift is held, a blank while right
// Shift is held.
void BrushPaint(Byte ch);

// Recolours one cell by the colour brush's mode, unless left Shift is held.
void ColourCell(int col, int row, int mode);

// Directions of a line step: 0 none (the first step), 1 up, 2 right, 3 down, 4 left.
// The line character for a step in direction d after a step in direction previous.
Byte LineChar(int style, int d, int previous);
