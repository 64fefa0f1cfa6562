/*
 * Keeps a pixel copy of the text screen current by redrawing just the cells whose look changed.
 * Update compares the new screen, cursor and blink phase with those remembered from the call
 * before, draws the differences and remembers the new state. BlinkMatters answers from what the
 * last Update stored.
 */
#include "platform/raster/TextFrame.h"

#include <algorithm>

bool TextFrame::BlinkMatters() const {
    int first, last;
    return screenHasBlink_ || CursorPixelLines(cursor_.Start, cursor_.End, first, last);
}

bool TextFrame::Update(const ScreenImage& screen, const TextCursor& cursor, bool textBlink,
                       int& firstRow, int& lastRow) {
    bool blinkTurned = textBlink != textBlink_;
    bool sameCells = valid_ && screen == screen_;
    const TextCursor was = cursor_;
    bool sameCursor = cursor.Col == was.Col && cursor.Row == was.Row && cursor.Start == was.Start &&
                      cursor.End == was.End && cursor.Visible == was.Visible;
    textBlink_ = textBlink;
    // The common case of a polling loop: nothing to draw.
    if (sameCells && sameCursor && (!blinkTurned || !screenHasBlink_)) return false;

    // Starts as an inverted range, so the first cell drawn sets both ends through min and max;
    // lastRow still 0 at the end means nothing was drawn.
    firstRow = ScreenRows + 1;
    lastRow = 0;
    changed_ = {ScreenCols + 1, 0, ScreenRows + 1, 0};
    auto draw = [&](int col, int row) {
        if (col < 1 || col > ScreenCols || row < 1 || row > ScreenRows) return;
        DrawTextCell(screen, font_, textBlink, cursor, col, row, pixels_.data());
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
        changed_ = {std::min(changed_.FirstCol, col), std::max(changed_.LastCol, col), firstRow,
                    lastRow};
    };
    if (!sameCells || blinkTurned) {
        // Rebuilt only when the cells may differ; a blink turn alone keeps the flag.
        if (!sameCells) screenHasBlink_ = false;
        for (int row = 1; row <= ScreenRows; ++row) {
            for (int col = 1; col <= ScreenCols; ++col) {
                int at = CellOffset(col, row);
                bool blinking = screen[at + 1] & 0x80;
                if (!sameCells) screenHasBlink_ |= blinking;
                if (!valid_ || screen[at] != screen_[at] || screen[at + 1] != screen_[at + 1] ||
                    (blinking && blinkTurned))
                    draw(col, row);
            }
        }
        screen_ = screen;
    }
    cursor_ = cursor;
    // With valid_ false the loop has already drawn every cell, the new cursor's included.
    if (valid_ && !sameCursor) {
        draw(was.Col, was.Row);  // the cursor leaves this cell
        draw(cursor.Col, cursor.Row);
    }
    valid_ = true;
    return lastRow > 0;
}
