// For the tests of modal loops (brushes, picker, palette, dialogs): a headless backend that
// keeps a copy of the screen each time a key arrives, that is what the user saw when
// pressing it, since the window is gone once the loop has ended.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/HeadlessBackend.h"
#include "platform/KeyQueue.h"
#include "tests/support/Scenario.h"

class SeeingBackend : public HeadlessBackend {
  public:
    std::vector<ScreenImage> seen;
    void PollInput(int timeoutMs) override {
        bool wasEmpty = KeyQueueEmpty();
        HeadlessBackend::PollInput(timeoutMs);
        if (wasEmpty && !KeyQueueEmpty()) seen.push_back(TextScreen());
    }
};

inline SeeingBackend& FreshSeeing() {
    FreshHeadless();
    auto backend = std::make_unique<SeeingBackend>();
    SeeingBackend& ref = *backend;
    InstallBackend(std::move(backend));
    return ref;
}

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
