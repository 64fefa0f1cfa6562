#include "editor/Typing.h"

#include <algorithm>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

constexpr Byte Blank = ' ';

Byte CharOf(int col, int row) {
    int ch = 0, attr = 0;
    ReadCell(col, row, ch, attr);
    return static_cast<Byte>(ch);
}

void WriteBlank(int col, int row) {
    WriteCell(col, row, Blank, State.PageAttr);
}

// Runs a console line operation at row with the page attribute; the text cursor and
// DrawAttr are put back afterwards.
template <typename LineOperation>
void AtRowInPageAttr(int row, LineOperation operation) {
    int x = WhereX(), y = WhereY();
    Byte saved = DrawAttr;
    DrawAttr = State.PageAttr;
    GotoXY(1, row);
    operation();
    DrawAttr = saved;
    GotoXY(x, y);
}

void RowTooLong() {
    Notice("Die Zeile ist zu lang!");
}

}  // namespace

int LastUsedCol(int row) {
    for (int c = ScreenCols; c >= 1; --c)
        if (CharOf(c, row) != Blank) return c;
    return 0;
}

int FirstUsedCol(int row) {
    for (int c = 1; c <= ScreenCols; ++c)
        if (CharOf(c, row) != Blank) return c;
    return ScreenCols;
}

void ShiftRowRight(int col, int row) {
    for (int c = ScreenCols; c >= col + 1; --c) {
        int ch = 0, attr = 0;
        ReadCell(c - 1, row, ch, attr);
        WriteCell(c, row, ch, attr);
    }
}

void MoveRowTail(int fromCol, int srcRow, int toCol, int dstRow) {
    int last = std::min(LastUsedCol(srcRow) + 1, ScreenCols);
    // Ascending order keeps a move to the left within one row correct.
    for (int c = fromCol; c <= last; ++c) {
        int ch = 0, attr = 0;
        ReadCell(c, srcRow, ch, attr);
        WriteBlank(c, srcRow);
        int dst = c - fromCol + toCol;
        if (dst <= ScreenCols) WriteCell(dst, dstRow, ch, attr);
    }
}

bool InsertRow(int row) {
    if (LastUsedCol(ScreenRows) > 0 &&
        !Ask("Seite voll, letzte Zeile löschen?"_cp, NoHint, YesHint))
        return false;
    AtRowInPageAttr(row, InsertLine);
    return true;
}

void DeleteRow(int row) {
    AtRowInPageAttr(row, DeleteLine);
}

void PutChar(std::int16_t& col, int row, Byte ch, int step) {
    State.ProjectSaved = 0;
    int oldCh = 0, oldAttr = 0;
    ReadCell(col, row, oldCh, oldAttr);
    int attr = State.KeepBackground ? (oldAttr & 0xF0) + (DrawAttr & 0x0F) : DrawAttr;
    WriteCell(col, row, ch, attr);
    if (col < ScreenCols) col = static_cast<std::int16_t>(col + step);
}

void TypeChar(Byte ch) {
    if (!State.OverwriteMode) {
        if (LastUsedCol(State.CursorRow) == ScreenCols &&
            !Ask("Zeile voll, letztes Zeichen löschen?"_cp, NoHint, YesHint))
            return;
        ShiftRowRight(State.CursorCol, State.CursorRow);
    }
    PutChar(State.CursorCol, State.CursorRow, ch, 1);
}

void EnterKey() {
    State.ProjectSaved = 0;
    if (State.CursorRow == ScreenRows) return;
    int row = State.CursorRow;
    int indent = FirstUsedCol(row);
    // FirstUsedCol gives 80 for a blank row and for a row whose only character stands in
    // column 80; only the blank row has no indent (the cursor then keeps its column), so a
    // character in column 80 is carried into the new row instead of being lost.
    bool indented = LastUsedCol(row) > 0;
    if (State.CursorCol < indent && indented) State.CursorCol = static_cast<std::int16_t>(indent);
    if (!State.OverwriteMode && InsertRow(row + 1))
        MoveRowTail(State.CursorCol, row, indent, row + 1);
    State.CursorRow = static_cast<std::int16_t>(row + 1);
    if (indented) State.CursorCol = static_cast<std::int16_t>(indent);
}

void BackspaceKey() {
    State.ProjectSaved = 0;
    int col = State.CursorCol, row = State.CursorRow;
    if (col > 1) {
        MoveRowTail(col, row, col - 1, row);
        State.CursorCol = static_cast<std::int16_t>(col - 1);
        return;
    }
    if (row == 1) return;
    int prev = LastUsedCol(row - 1);
    if (LastUsedCol(row) + prev > ScreenCols) {
        RowTooLong();
        return;
    }
    MoveRowTail(1, row, prev + 1, row - 1);  // leading blanks included
    DeleteRow(row);
    State.CursorRow = static_cast<std::int16_t>(row - 1);
    // Under a full row the cursor stays in its last column.
    State.CursorCol = static_cast<std::int16_t>(std::min(prev + 1, ScreenCols));
}

void DeleteKey() {
    State.ProjectSaved = 0;
    int col = State.CursorCol, row = State.CursorRow;
    int last = LastUsedCol(row);
    if (col <= last || row == ScreenRows) {
        if (col == ScreenCols) {  // nothing moves in from the right of column 80
            if (last == ScreenCols) WriteBlank(col, row);
            return;
        }
        MoveRowTail(col + 1, row, col, row);
        return;
    }
    // Right of the row's text: the next row's text, without its leading blanks, joins here.
    int first = FirstUsedCol(row + 1), lastNext = LastUsedCol(row + 1);
    if (col + (lastNext - first) > ScreenCols) {
        RowTooLong();
        return;
    }
    MoveRowTail(first, row + 1, col, row);
    DeleteRow(row + 1);
    if (last > 0) State.CursorCol = static_cast<std::int16_t>(last + 1);
}

void InsertKey() {
    State.OverwriteMode = !State.OverwriteMode;
    SetCursorShape(CursorShape::Editing);
}

void CursorLeft() {
    if (State.CursorCol > 1) --State.CursorCol;
}
void CursorRight() {
    if (State.CursorCol < ScreenCols) ++State.CursorCol;
}
void CursorUp() {
    if (State.CursorRow > 1) --State.CursorRow;
}
void CursorDown() {
    if (State.CursorRow < ScreenRows) ++State.CursorRow;
}
void CursorHome() {
    State.CursorCol = 1;
}
void CursorEnd() {
    State.CursorCol = ScreenCols;
}
void CursorTop() {
    State.CursorRow = 1;
}
void CursorBottom() {
    State.CursorRow = ScreenRows;
}
