/*
 * Copies, cuts and pastes rectangles of the page, with their colours inside the program and as
 * plain text through the system clipboard. TakeSelection fills both at once; PasteAtCursor later
 * compares the clipboard with the text of the block to tell which was copied last. Foreign text
 * goes through PasteText, which decodes UTF-8 and writes character by character, whereas the
 * program's own block is written cell by cell.
 */
#include "editor/Clipboard.h"

#include "editor/Selection.h"
#include "editor/Typing.h"
#include "platform/Backend.h"
#include "platform/Console.h"
#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

CellBlock& Copied() {
    static CellBlock block;
    return block;
}

// The selected cells into the copy, and as text onto the system clipboard.
bool TakeSelection() {
    if (!SelectionActive()) return false;
    CellRect r = Selection();
    // Cells holds two bytes for each cell, character then attribute, row by row; BlockText and
    // PasteAtCursor find a cell at (row * Width + col) * 2.
    CellBlock& b = Copied();
    b.Width = r.Width();
    b.Height = r.Height();
    b.Cells.clear();
    for (int row = r.Top; row <= r.Bottom; ++row)
        for (int col = r.Left; col <= r.Right; ++col) {
            int ch = 0, attr = 0;
            ReadCell(col, row, ch, attr);
            b.Cells.push_back(static_cast<Byte>(ch));
            b.Cells.push_back(static_cast<Byte>(attr));
        }
    CurrentBackend().SetClipboardText(BlockText(b));
    return true;
}

Byte Cp437Of(char32_t cp) {
    if (cp == '\t') return ' ';
    // Control characters, and characters for which no code above 0 is found, end up as a question
    // mark.
    int code = cp < 32 || cp == 127 ? -1 : cp437::FromUnicode(cp);
    return code > 0 ? static_cast<Byte>(code) : static_cast<Byte>('?');
}

}  // namespace

const CellBlock& CopiedBlock() {
    return Copied();
}

void InitClipboard() {
    Copied() = CellBlock{};
}

std::string BlockText(const CellBlock& block) {
    std::string text;
    for (int row = 0; row < block.Height; ++row) {
        std::string line;
        for (int col = 0; col < block.Width; ++col)
            line += static_cast<char>(
                block.Cells[static_cast<std::size_t>((row * block.Width + col) * 2)]);
        // Trailing blanks are dropped. For a row of blanks only, find_last_not_of gives npos, and
        // npos + 1 wraps to 0, so the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += cp437::ToUtf8(line);
        // The newline separates rows; the last one gets none.
        if (row + 1 < block.Height) text += '\n';
    }
    return text;
}

void CopySelection() {
    TakeSelection();
    ClearSelection();
}

void CutSelection() {
    if (!SelectionActive()) return;
    // The rectangle is kept for the blanking below, as the selection is cleared before it. The
    // cells must also be copied before they are overwritten.
    CellRect r = Selection();
    TakeSelection();
    ClearSelection();
    State.ProjectSaved = 0;
    for (int row = r.Top; row <= r.Bottom; ++row)
        for (int col = r.Left; col <= r.Right; ++col) WriteCell(col, row, ' ', State.PageAttr);
}

void PasteAtCursor() {
    const CellBlock& b = Copied();
    const bool copiedInside = b.Width != 0;
    Backend& backend = CurrentBackend();
    std::string text;
    // With a block of its own the program does not read a clipboard whose reading asks first; read
    // is then false and the block is pasted.
    const bool read =
        (!copiedInside || !backend.ClipboardReadAsks()) && backend.ClipboardText(text);
    // What was copied last: another program's text, unless the clipboard still holds the
    // text of the rectangle copied here (which comes with its colours).
    if (read && !text.empty() && (!copiedInside || text != BlockText(b))) {
        PasteText(text);
        return;
    }
    // Nothing was copied here: a clipboard that could not be read gets a notice, an empty one is
    // passed over silently.
    if (!copiedInside) {
        if (!read)
            Notice("Kein Text vom Terminal: einfügen mit seiner Taste (meist Strg+Umschalt+V)."_cp);
        return;
    }
    State.ProjectSaved = 0;
    for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x) {
            int col = State.CursorCol + x, row = State.CursorRow + y;
            if (col > ScreenCols || row > ScreenRows) continue;  // cut at the page's edges
            std::size_t at = static_cast<std::size_t>((y * b.Width + x) * 2);
            WriteCell(col, row, b.Cells[at], b.Cells[at + 1]);
        }
}

void PasteText(std::string_view utf8) {
    if (utf8.empty()) return;
    // Every new line of the text begins in this column, not in column 1.
    const int startCol = State.CursorCol;
    std::int16_t col = State.CursorCol;
    int row = State.CursorRow;
    bool cut = false;
    for (std::size_t i = 0; i < utf8.size();) {
        char c = utf8[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, a lone CR or LF as one too.
            i += c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n' ? 2 : 1;
            ++row;
            col = static_cast<std::int16_t>(startCol);
            continue;
        }
        cp437::Decoded d = cp437::DecodeUtf8(utf8.data(), i, utf8.size());
        // A byte that does not decode becomes a question mark and is stepped over singly, so the
        // loop always moves on.
        char32_t cp = d.used == 0 ? U'?' : d.cp;
        i += d.used == 0 ? 1 : d.used;
        // Characters beyond the right edge are dropped, not wrapped, but reading goes on because a
        // later line may fit again.
        if (row > ScreenRows || col > ScreenCols) {
            cut = true;
            continue;
        }
        std::int16_t at = col;
        PutChar(at, row, Cp437Of(cp), 0);  // typed in overwrite mode, without moving on
        ++col;
    }
    // The cursor stands after the text, as after typing it.
    State.CursorRow = static_cast<std::int16_t>(std::min(row, ScreenRows));
    // After a character in the last column col is ScreenCols + 1, so it is brought back onto the
    // page.
    State.CursorCol = static_cast<std::int16_t>(std::min<int>(col, ScreenCols));
    if (cut) Notice("Der Text passt nicht ganz auf die Seite, der Rest ist abgeschnitten."_cp);
}
