/*
 * Writes to the text screen and manages windows that lie over one another. OpenWindow saves the
 * covered cells in a record, clears the area and draws the frame; SelectWindow then directs output
 * into it, and closing writes the saved cells back. The list of open records lets
 * ScreenUnderWindows work out the page beneath without closing anything. DrawAttr and the output
 * area are shared by all text output, so opening or closing a window, or writing on its border,
 * leaves the full screen as output area, and SelectWindow must be called before writing inside
 * again.
 */
#include "ui/Screen.h"

#include <algorithm>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"

namespace {

struct ScreenPrimitivesState {
    // Not owned, and read again at each request for the editing cursor, so the flag must live as
    // long as this module is used. While it is null, the cursor is the insert one.
    const Byte* overwriteMode = nullptr;
    // Plain pointers to records owned by Window objects. Moving a Window leaves its record at the
    // same address, so the entries stay valid until Close removes them.
    std::vector<const WindowRecord*> open;  // the windows open now, in the order of opening
};
ScreenPrimitivesState ui;

// Puts a window's saved cells back into the screen image.
void PutSavedCells(const WindowRecord& w, ScreenImage& screen) {
    // k runs through the buffer in step with the loops, so column-outside, row-inside must match
    // the saving loop in OpenWindow.
    std::size_t k = 0;
    for (int c = w.Col; c < w.Col + w.Width; ++c)
        for (int r = w.Row; r < w.Row + w.Height; ++r) {
            Byte* cell = &screen[CellOffset(c, r)];
            cell[0] = w.SavedCells[k++];
            cell[1] = w.SavedCells[k++];
        }
}

// Index 0 is a frame of blanks, 1 the single and 2 the double box lines of code page 437.
constexpr FrameChars FrameStyles[3] = {
    {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA},
};

void WriteByteAt(int col, int row, Byte ch) {
    GotoXY(col, row);
    WriteChar(ch);
}

}  // namespace

void InitScreenPrimitives(const Byte* overwriteMode) {
    ui.overwriteMode = overwriteMode;
}

const FrameChars& FrameStyleChars(int style) {
    // Styles out of range take the nearest one: -1 gives the blanks, 7 the double lines.
    return FrameStyles[std::clamp(style, 0, 2)];
}

void CheckVideoMode() {
    int mode = CurrentVideoMode();
    // The BIOS text modes with 80 columns: 2 and 3 in colour, 7 monochrome.
    if (mode == 2 || mode == 3 || mode == 7) return;
    WriteText("Textmodus 80x25 und CGA/VGA erforderlich"_cp);
    Halt(0);
}

void ReadCell(int col, int row, int& ch, int& attr) {
    const Byte* cell = &TextScreen()[CellOffset(col, row)];
    ch = cell[0];
    attr = cell[1];
}

void WriteCell(int col, int row, int ch, int attr) {
    Byte* cell = &TextScreen()[CellOffset(col, row)];
    // A cell is the character byte followed by its attribute byte. The parameters are int so that
    // a negative value can mean "keep"; of larger ones the low byte counts, 0x141 giving 0x41.
    if (ch >= 0) cell[0] = static_cast<Byte>(ch & 0xFF);
    if (attr >= 0) cell[1] = static_cast<Byte>(attr & 0xFF);
}

// Touches only the second byte of each cell, so the characters stay. The rectangle is not clipped
// here and must lie on the screen.
void FillAttr(int col, int row, int width, int height, Byte attr) {
    for (int c = col; c < col + width; ++c)
        for (int r = row; r < row + height; ++r) TextScreen()[CellOffset(c, r) + 1] = attr;
}

void SetCursorShape(CursorShape shape) {
    // Editing is turned into a real shape before the switch, so its case label below is there only
    // to complete the list.
    if (shape == CursorShape::Editing)
        shape = (ui.overwriteMode && *ui.overwriteMode) ? CursorShape::HalfBlock : CursorShape::Low;
    switch (shape) {
        case CursorShape::Block:
            SetCursorLines(0, 7);
            break;
        case CursorShape::HalfBlock:
            SetCursorLines(3, 7);
            break;
        case CursorShape::Low:
            SetCursorLines(5, 7);
            break;
        case CursorShape::Editing:
        case CursorShape::Hidden:
            // A start line below the end line switches the hardware cursor off.
            SetCursorLines(3, 0);
            break;
    }
}

void WriteAt(int col, int row, std::string_view text) {
    GotoXY(col, row);
    WriteGlyphs(text);  // a name with control bytes shows them, as a page would
}

// Coordinates count from the current output area, which OpenWindow sets to the whole screen first.
void DrawFrame(int left, int top, int right, int bottom, int style, std::string_view title) {
    const FrameChars& f = FrameStyleChars(style);
    WriteByteAt(left, top, f.TopLeft);
    for (int c = left + 1; c <= right - 1; ++c) WriteByteAt(c, top, f.Top);
    WriteByteAt(right, top, f.TopRight);
    for (int r = top + 1; r <= bottom - 1; ++r) WriteByteAt(right, r, f.Right);
    WriteByteAt(right, bottom, f.BottomRight);
    for (int c = left + 1; c <= right - 1; ++c) WriteByteAt(c, bottom, f.Bottom);
    WriteByteAt(left, bottom, f.BottomLeft);
    for (int r = top + 1; r <= bottom - 1; ++r) WriteByteAt(left, r, f.Left);
    if (title.empty()) return;
    int width = right - left + 1;
    int length = static_cast<int>(title.size());
    int shown = std::max(0, std::min(length, width - 4));
    // Centred over the top edge: with a width of 20 and a title of 6, it starts 7 cells right of
    // the corner.
    WriteAt(left + (width - length) / 2, top, title.substr(0, static_cast<std::size_t>(shown)));
}

Window OpenWindow(int col, int row, int width, int height, std::string_view title, int frameStyle,
                  Byte attr) {
    SetOutputArea(1, 1, ScreenCols, ScreenRows);
    Window w(std::make_unique<WindowRecord>());
    w->Col = static_cast<Byte>(col);
    w->Row = static_cast<Byte>(row);
    w->Width = static_cast<Byte>(width);
    w->Height = static_cast<Byte>(height);
    w->Title = CountedString(title.substr(0, MaxCountedLength));
    w->WindowAttr = attr;
    w->FrameStyle = static_cast<Byte>(frameStyle);
    w->CurX = w->CurY = 1;
    // Two bytes per cell; even the whole screen, 80 * 25 * 2 = 4000, fits in 16 bits.
    w->SavedSize = static_cast<std::uint16_t>(height * width * 2);
    w->SavedCells = std::make_unique<Byte[]>(w->SavedSize);
    std::size_t k = 0;
    for (int c = col; c < col + width; ++c)
        for (int r = row; r < row + height; ++r) {
            const Byte* cell = &TextScreen()[CellOffset(c, r)];
            w->SavedCells[k++] = cell[0];
            w->SavedCells[k++] = cell[1];
        }
    // The cells are saved by now, so the area can be cleared, in the window's colour and including
    // the border.
    SetOutputArea(col, row, col + width - 1, row + height - 1);
    w->SavedDrawAttr = DrawAttr;
    DrawAttr = attr;
    ClearOutputArea();
    SetOutputArea(1, 1, ScreenCols, ScreenRows);
    if (frameStyle != 0)
        DrawFrame(col, row, col + width - 1, row + height - 1, frameStyle, w->Title);
    // The caller's colour comes back at once; the window's own is set by SelectWindow.
    DrawAttr = w->SavedDrawAttr;
    ui.open.push_back(w.operator->());
    return w;
}

ScreenImage ScreenUnderWindows() {
    ScreenImage screen = TextScreen();
    // Works on a copy, newest window first: where windows overlap, the newer one saved cells of
    // the older, and the older one's saved cells must be written last to bring out the page.
    for (auto it = ui.open.rbegin(); it != ui.open.rend(); ++it) PutSavedCells(**it, screen);
    return screen;
}

void SelectWindow(const Window& w) {
    DrawAttr = w->WindowAttr;
    if (w->FrameStyle != 0)
        SetOutputArea(w->Col + 1, w->Row + 1, w->Col + w->Width - 2, w->Row + w->Height - 2);
    else
        SetOutputArea(w->Col, w->Row, w->Col + w->Width - 1, w->Row + w->Height - 1);
    GotoXY(w->CurX, w->CurY);
}

void Window::Close() {
    // Makes a second call harmless, as when the destructor runs after CloseWindow, or on a Window
    // that was moved from.
    if (!record_) return;
    const WindowRecord* w = record_.get();
    SetOutputArea(1, 1, ScreenCols, ScreenRows);
    PutSavedCells(*w, TextScreen());
    // The pointer leaves the list before the record is freed, so that ScreenUnderWindows cannot
    // meet a dead one.
    std::erase(ui.open, w);
    DrawAttr = w->SavedDrawAttr;
    record_.reset();
    SetOutputArea(1, 1, ScreenCols, ScreenRows);
}

void CloseWindow(Window& w) {
    w.Close();
}

void WriteTopLine(const Window& w, std::string_view text) {
    Byte saved = DrawAttr;
    DrawAttr = w->WindowAttr;
    SetOutputArea(1, 1, ScreenCols, ScreenRows);
    WriteAt(w->Col + 2, w->Row, text);
    // The text starts two cells in, and the fill redraws the edge up to the cell before the right
    // corner, wiping a longer earlier text. If the text is too long, fill is negative and the loop
    // does not run.
    int fill = w->Width - 3 - static_cast<int>(text.size());
    for (int i = 0; i < fill; ++i) WriteChar(FrameStyleChars(w->FrameStyle).Top);
    DrawAttr = saved;
}

// As WriteTopLine, but the text begins indent cells after the left corner, and the cells before it
// are left as they are.
void WriteBottomLine(const Window& w, std::string_view text, int indent) {
    Byte saved = DrawAttr;
    DrawAttr = w->WindowAttr;
    SetOutputArea(1, 1, ScreenCols, ScreenRows);
    WriteAt(w->Col + 1 + indent, w->Row + w->Height - 1, text);
    int fill = w->Width - 2 - indent - static_cast<int>(text.size());
    for (int i = 0; i < fill; ++i) WriteChar(FrameStyleChars(w->FrameStyle).Top);
    DrawAttr = saved;
}

void FillWindowAttr(const Window& w, int x, int y, int width, int height, Byte attr) {
    // x and y are offsets from the window's corner: 1, 1 is the first cell inside a frame.
    FillAttr(w->Col + x, w->Row + y, width, height, attr);
}

void WriteLogo() {
    static constexpr Byte attrs[5] = {0x7A, 0x7C, 0x79, 0x7D, 0x7B};
    static constexpr char letters[5] = {'L', 'O', 'M', 'R', 'A'};
    // DrawAttr changes with each letter and is put back, so text written afterwards keeps its
    // colour.
    Byte saved = DrawAttr;
    for (int i = 0; i < 5; ++i) {
        DrawAttr = attrs[i];
        WriteChar(static_cast<Byte>(letters[i]));
    }
    DrawAttr = saved;
}
