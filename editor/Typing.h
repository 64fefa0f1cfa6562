// The text editor on the screen itself: typing in insert and overwrite mode, Enter that
// splits a row and keeps its indent, Backspace and Del that join rows, and the cursor
// moves. Everything works on CursorCol and CursorRow; the main loop places the cursor.
#pragma once

#include <cstdint>

#include "platform/Types.h"

// Row operations; columns 1..80, rows 1..25. A cell is used when its character is not a
// blank, whatever its attribute.
int LastUsedCol(int row);              // 0 for a blank row
int FirstUsedCol(int row);             // 80 for a blank row
void ShiftRowRight(int col, int row);  // cells col..79 one to the right; cell 80 is lost
// Moves cells fromCol up to the blank after the source row's text to toCol on dstRow; the
// cells it leaves become blanks in PageAttr. Cells beyond column 80 are not written.
void MoveRowTail(int fromCol, int srcRow, int toCol, int dstRow);
// A blank row in PageAttr at row, the rows below one down; asks first when row 25 is used
// (false on Esc, nothing changed).
bool InsertRow(int row);
void DeleteRow(int row);  // rows below one up, row 25 blank in PageAttr
// Writes ch at (col, row) in DrawAttr (with KeepBackground: the cell's background and
// blink stay) and advances col by step unless it is 80. Marks the project as changed.
void PutChar(std::int16_t& col, int row, Byte ch, int step);

// Key operations of the main loop.
void TypeChar(Byte ch);
void EnterKey();
void BackspaceKey();
void DeleteKey();
void InsertKey();
void CursorLeft();
void CursorRight();
void CursorUp();
void CursorDown();
void CursorHome();
void CursorEnd();
void CursorTop();
void CursorBottom();
