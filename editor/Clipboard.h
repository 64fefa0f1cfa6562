// Copying a selected rectangle (characters and attributes) and pasting it at the cursor on
// any page, and pasting text from the system clipboard or a terminal's paste. A copy goes
// to the system clipboard as text too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

struct CellBlock {
    int Width = 0, Height = 0;
    std::vector<Byte> Cells;  // row by row, character then attribute
};

// The rectangle copied last inside the program (empty before the first copy).
const CellBlock& CopiedBlock();

// Ctrl+C and Ctrl+X: nothing without a selection. A cut leaves blanks in the page's
// attribute.
void CopySelection();
void CutSelection();

// Ctrl+V: what was copied last. The rectangle copied inside at the cursor, cut at the page's
// edges, unless another program has put text on the system clipboard since; that text is
// pasted then. Where reading the clipboard asks the terminal, it is read only with nothing
// copied inside; a terminal that gives no text is told to paste with its own key.
void PasteAtCursor();

// Text (UTF-8; what has no CP437 form becomes "?") written from the cursor as typing in
// overwrite mode writes it: CR LF, CR or LF end a line and the next line starts in the
// column where the paste began; what does not fit on the page is cut, with one notice.
void PasteText(std::string_view utf8);

// The text a block gives the system clipboard: its rows without trailing blanks.
std::string BlockText(const CellBlock& block);

void InitClipboard();
