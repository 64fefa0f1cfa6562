// For the tests of modal loops (brushes, picker, palette, page dialogs): cell access on the
// screens that the headless backend kept at each key, what the user saw when pressing it.
#pragma once

#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/HeadlessBackend.h"
#include "tests/support/Scenario.h"

inline Byte ChOf(const ScreenImage& s, int col, int row) {
    return s[CellOffset(col, row)];
}
inline Byte AttrOf(const ScreenImage& s, int col, int row) {
    return s[CellOffset(col, row) + 1];
}
inline std::string TextOf(const ScreenImage& s, int col, int row, int count) {
    std::string t;
    for (int c = col; c < col + count; ++c) t += static_cast<char>(ChOf(s, c, row));
    return t;
}
inline bool Contains(const ScreenImage& s, std::string_view text) {
    for (int r = 1; r <= ScreenRows; ++r)
        if (TextOf(s, 1, r, ScreenCols).find(text) != std::string::npos) return true;
    return false;
}
