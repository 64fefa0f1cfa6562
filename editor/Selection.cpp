/*
 * Holds the one selected rectangle as a fixed anchor and a moving end corner, shared by keyboard
 * marking and mouse dragging. Both move the end corner and call Show, which makes the selection
 * active and highlights it. Around a key the main loop must call SelectionBeforeKey first and
 * SelectionAfterKey once the cursor has moved.
 */
#include "editor/Selection.h"

#include <algorithm>

#include "platform/Console.h"
#include "state/ProgramState.h"

namespace {

struct SelectionState {
    bool active = false;
    bool marking = false;   // Ctrl+R: the cursor keys stretch the rectangle
    bool dragging = false;  // the left button went down on the page
    int anchorCol = 1, anchorRow = 1, endCol = 1, endRow = 1;
};

SelectionState& Sel() {
    static SelectionState s;
    return s;
}

void Show() {
    SelectionState& s = Sel();
    s.active = true;
    SetHighlight(s.anchorCol, s.anchorRow, s.endCol, s.endRow);
}

bool CursorKey(bool extended, Byte code) {
    return extended &&
           (code == Scan::Up || code == Scan::Down || code == Scan::Left || code == Scan::Right ||
            code == Scan::Home || code == Scan::End || code == Scan::PgUp || code == Scan::PgDn);
}

}  // namespace

bool SelectionActive() {
    return Sel().active;
}

// The end may lie on any side of the anchor: anchor (10,5) and end (4,8) give columns 4 to 10 and
// rows 5 to 8. The corners outlive ClearSelection, so check SelectionActive first.
CellRect Selection() {
    const SelectionState& s = Sel();
    return {std::min(s.anchorCol, s.endCol), std::min(s.anchorRow, s.endRow),
            std::max(s.anchorCol, s.endCol), std::max(s.anchorRow, s.endRow)};
}

void ClearSelection() {
    SelectionState& s = Sel();
    s.active = s.marking = false;
    ClearHighlight();
}

void InitSelection() {
    Sel() = SelectionState{};
    ClearHighlight();
}

void ToggleMarking() {
    SelectionState& s = Sel();
    if (s.marking) {
        s.marking = false;  // the rectangle stays selected for copying
        return;
    }
    s.marking = true;
    s.anchorCol = s.endCol = State.CursorCol;
    s.anchorRow = s.endRow = State.CursorRow;
    Show();
}

void SelectionBeforeKey(bool extended, Byte code) {
    // Ctrl+R must keep the selection, or ToggleMarking would find marking already cleared and
    // start anew instead of ending it.
    bool keeps = (!extended && (code == KeyCtrlC || code == KeyCtrlX || code == KeyCtrlR)) ||
                 (extended && code == Scan::Input) || (Sel().marking && CursorKey(extended, code));
    if (!keeps) ClearSelection();
}

void SelectionAfterKey(bool extended, Byte code) {
    SelectionState& s = Sel();
    if (!s.marking || !CursorKey(extended, code)) return;
    s.endCol = State.CursorCol;
    s.endRow = State.CursorRow;
    Show();
}

void EditorMouse(const InputEvent& e) {
    SelectionState& s = Sel();
    if (e.Button != 0) return;
    switch (e.kind) {
        case InputEvent::Press:
            // This also ends keyboard marking. The press sets both corners but does not call Show,
            // so a click without a drag leaves nothing selected.
            ClearSelection();
            State.CursorCol = static_cast<std::int16_t>(e.Col);
            State.CursorRow = static_cast<std::int16_t>(e.Row);
            s.dragging = true;
            s.anchorCol = s.endCol = e.Col;
            s.anchorRow = s.endRow = e.Row;
            break;
        case InputEvent::Drag:
            if (!s.dragging) return;
            s.endCol = e.Col;
            s.endRow = e.Row;
            Show();
            break;
        case InputEvent::Release:
            // active stays set, so the rectangle is still there to copy once the button is up.
            s.dragging = false;
            break;
        default:
            break;
    }
}
