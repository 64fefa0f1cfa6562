#include "editor/Brushes.h"

#include <array>
#include <cstdlib>
#include <deque>
#include <functional>

#include "editor/ColourPalette.h"
#include "editor/Typing.h"
#include "platform/Console.h"
#include "platform/InputEvents.h"
#include "project/ProjectFile.h"
#include "state/ProgramState.h"
#include "ui/Screen.h"

namespace {

enum Direction { NoDirection = 0, Up = 1, Right = 2, Down = 3, Left = 4 };

int DirectionOf(Byte scan) {
    switch (scan) {
        case Scan::Up:
            return Up;
        case Scan::Right:
            return Right;
        case Scan::Down:
            return Down;
        case Scan::Left:
            return Left;
        default:
            return NoDirection;
    }
}

// One cell in direction d; the cursor stops at the edges of the page.
void StepCursor(int d) {
    if (d == Up && State.CursorRow > 1) --State.CursorRow;
    if (d == Down && State.CursorRow < ScreenRows) ++State.CursorRow;
    if (d == Left && State.CursorCol > 1) --State.CursorCol;
    if (d == Right && State.CursorCol < ScreenCols) ++State.CursorCol;
}

void PlaceCursor() {
    GotoXY(State.CursorCol, State.CursorRow);
}

// The line pieces in the order of LinePieces below.
enum Piece { Horizontal, Vertical, DownRight, DownLeft, UpRight, UpLeft };
constexpr std::array<std::array<Byte, 6>, 2> LinePieces = {{
    {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},  // ─ │ ┌ ┐ └ ┘
    {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},  // ═ ║ ╔ ╗ ╚ ╝
}};

// Piece by new direction (rows: up, right, down, left) and previous direction (columns:
// none, up, right, down, left). The corner goes into the cell where the line turns.
constexpr Piece LineTable[4][5] = {
    {Vertical, Vertical, UpLeft, Vertical, UpRight},           // up
    {Horizontal, DownRight, Horizontal, UpRight, Horizontal},  // right
    {Vertical, Vertical, DownLeft, Vertical, DownRight},       // down
    {Horizontal, DownLeft, Horizontal, UpLeft, Horizontal},    // left
};

// The arrow steps from the cursor to (col, row), one cell at a time, the longer way first
// in proportion, as a hand on the arrow keys would go along the mouse's path.
void AddPath(std::deque<int>& steps, int col, int row) {
    int c = State.CursorCol, r = State.CursorRow;
    const int dx = col - c, dy = row - r;
    while (c != col || r != row) {
        // The axis that lags behind its share of the way goes next.
        bool horizontal = r == row || (c != col && std::abs(col - c) * std::abs(dy) >=
                                                       std::abs(row - r) * std::abs(dx));
        if (horizontal) {
            steps.push_back(col > c ? Right : Left);
            c += col > c ? 1 : -1;
        } else {
            steps.push_back(row > r ? Down : Up);
            r += row > r ? 1 : -1;
        }
    }
}

// The loop that every brush shares. Each pass: beforeKeys, then a waiting key (F1 saves,
// F4 opens the palette, an arrow goes to onArrow, anything else does nothing), then
// afterKeys. The brush ends after a pass that read Esc or saw Alt held. The mouse: a press
// lifts the brush onto its cell (onJump), a drag goes the path as arrow keys, one step a
// pass, so that the Shift states count for every cell as they do for the keys.
void RunBrush(const std::function<void()>& beforeKeys, const std::function<void(int)>& onArrow,
              const std::function<void()>& afterKeys, const std::function<void()>& onJump) {
    SetCursorShape(CursorShape::Block);
    int lastKey = -1;       // none yet
    std::deque<int> steps;  // arrow steps of a drag still to go
    bool dragging = false;
    for (;;) {
        beforeKeys();
        const bool stepping = !steps.empty();
        const bool keyWaiting = !stepping && KeyPressed();
        if (stepping) {
            onArrow(steps.front());
            steps.pop_front();
        } else if (keyWaiting) {
            lastKey = ReadKey();
            if (lastKey == 0 && KeyPressed()) {
                Byte scan = ReadKey();
                if (scan == Scan::F1) {
                    SaveProject(false);
                } else if (scan == Scan::F4) {
                    ColourPalette();
                    SetCursorShape(CursorShape::Block);
                } else if (int d = DirectionOf(scan)) {
                    onArrow(d);
                } else if (scan == Scan::Input) {
                    const InputEvent& e = LastInputEvent();
                    if (e.kind == InputEvent::Press && e.Button == 0) {
                        dragging = true;
                        State.CursorCol = static_cast<std::int16_t>(e.Col);
                        State.CursorRow = static_cast<std::int16_t>(e.Row);
                        onJump();
                    } else if (e.kind == InputEvent::Drag && dragging) {
                        AddPath(steps, e.Col, e.Row);
                    } else if (e.kind == InputEvent::Release) {
                        dragging = false;
                    }
                }
            }
        }
        afterKeys();
        if (lastKey == KeyEsc || AltHeld()) break;
        // The brush paints again only after a key, a step of a drag or a change of Shift.
        if (!keyWaiting && !stepping) WaitForInput();
    }
    SetCursorShape(CursorShape::Editing);
}

}  // namespace

Byte LineChar(int style, int d, int previous) {
    return LinePieces[style == DoubleLines ? 1 : 0][LineTable[d - 1][previous]];
}

void BrushPaint(Byte ch) {
    if (LeftShiftHeld()) return;
    PutChar(State.CursorCol, State.CursorRow, RightShiftHeld() ? ' ' : ch, 0);
}

void ColourCell(int col, int row, int mode) {
    if (LeftShiftHeld()) return;
    State.ProjectSaved = 0;
    int ch = 0, a = 0;
    ReadCell(col, row, ch, a);
    int attr = a;
    if (mode == ColourMode)
        attr = State.KeepBackground ? (a & 0xF0) + (DrawAttr & 0x0F) : DrawAttr;
    else if (mode == BlinkOnMode)
        attr = a | 0x80;
    else
        attr = a & 0x7F;
    WriteCell(col, row, -1, attr);
}

void CharBrush(Byte ch) {
    RunBrush(
        [&] {
            PlaceCursor();
            BrushPaint(ch);  // on every pass, also before the first key
        },
        StepCursor, [] {}, [] {});
}

void ColourBrush(int mode) {
    int prevCol = State.CursorCol, prevRow = State.CursorRow;
    RunBrush(
        [&] {
            PlaceCursor();
            prevCol = State.CursorCol;
            prevRow = State.CursorRow;
        },
        [&](int d) {
            StepCursor(d);
            ColourCell(prevCol, prevRow, mode);  // the cell just left
        },
        [] {},
        [&] {
            PlaceCursor();
            prevCol = State.CursorCol;
            prevRow = State.CursorRow;
        });
}

void LineBrush(int style) {
    int direction = NoDirection;
    RunBrush([] {},
             [&](int d) {
                 Byte piece = LineChar(style, d, direction);
                 direction = d;
                 BrushPaint(piece);
                 StepCursor(d);
             },
             PlaceCursor,
             [&] {
                 direction = NoDirection;  // a new line begins where the brush was put down
                 PlaceCursor();
             });
}
