// A rectangle of the page selected with the mouse (a drag outside a brush) or from the
// keyboard (Ctrl+R, then the cursor keys), shown inverted until Esc or the next command.
// The cells themselves do not change: the inversion is only shown.
#pragma once

#include "platform/InputEvents.h"
#include "platform/Types.h"

struct CellRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive, 1-based
    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
};

bool SelectionActive();
CellRect Selection();
void ClearSelection();

// Ctrl+R: starts a selection at the cursor that the cursor keys stretch; again: ends it.
void ToggleMarking();

// The main loop asks before each key whether it ends the selection (every command does
// but copying, cutting, the mouse and, while marking, the cursor keys), and after it lets
// a moved cursor stretch the rectangle.
void SelectionBeforeKey(bool extended, Byte code);
void SelectionAfterKey(bool extended, Byte code);

// The mouse on the page in the editor: a press places the cursor, a drag from there
// selects the rectangle between the press and the mouse, a release ends the drag.
void EditorMouse(const InputEvent& e);

void InitSelection();
