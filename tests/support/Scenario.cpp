/*
 * Ending the program becomes an exception here: FreshHeadless installs a halt handler that throws
 * the exit code, and RunUntilHalt catches it and returns it to the test. The cell functions read
 * the text screen, where each cell is a character byte followed by its attribute byte.
 */
#include "tests/support/Scenario.h"

#include <memory>

#include "platform/Dos.h"

namespace {
struct HaltSignal {
    int code;
};
}  // namespace

HeadlessBackend& FreshHeadless() {
    ResetConsole();
    auto backend = std::make_unique<HeadlessBackend>();
    // Taken before the move empties the pointer; the object itself stays at its address.
    HeadlessBackend& ref = *backend;
    InstallBackend(std::move(backend));
    SetFreeMemoryOverride(-1);
    SetProgramIdleLimit(0);
    SetHaltHandler([](int code) { throw HaltSignal{code}; });
    return ref;
}

std::optional<int> RunUntilHalt(const std::function<void()>& body) {
    try {
        body();
    } catch (const HaltSignal& h) {
        return h.code;
    }
    return std::nullopt;
}

Byte CharAt(int col, int row) {
    return TextScreen()[CellOffset(col, row)];
}
Byte AttrAt(int col, int row) {
    return TextScreen()[CellOffset(col, row) + 1];
}

std::string RowText(int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count && c <= ScreenCols; ++c)
        s += static_cast<char>(CharAt(c, row));
    return s;
}

std::string RowTextTrimmed(int row) {
    std::string s = RowText(row);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool ScreenContains(std::string_view text) {
    for (int r = 1; r <= ScreenRows; ++r)
        if (RowText(r).find(text) != std::string::npos) return true;
    return false;
}
