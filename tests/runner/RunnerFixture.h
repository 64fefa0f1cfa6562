// Shared pieces of the runner tests: a headless backend that keeps what every present
// showed (dialogs are closed again by the time a scenario ends), a project of blank
// pages, and a scratch folder for files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/HeadlessBackend.h"
#include "state/ProgramState.h"
#include "tests/support/Scenario.h"

struct PresentedFrame {
    std::uint64_t AtMs;
    ScreenImage Screen;
    int VideoMode;
};

class CapturingBackend : public HeadlessBackend {
  public:
    std::vector<PresentedFrame> frames;
    // As a terminal backend whose terminal is stderr's (a viewer over SSH).
    bool onStderrTerminal = false;
    bool DrawsOnTerminalOf(int fd) const override {
        return onStderrTerminal && fd == STDERR_FILENO;
    }
    void Present(const DisplayState& state) override {
        HeadlessBackend::Present(state);
        if (frames.empty() || frames.back().Screen != *state.Screen ||
            frames.back().VideoMode != state.VideoMode)
            frames.push_back({now, *state.Screen, state.VideoMode});
    }
    // The first presented frame whose screen holds the text (CP437), or nullptr.
    const PresentedFrame* FirstShowing(std::string_view text) const {
        for (const PresentedFrame& f : frames)
            if (Contains(f.Screen, text)) return &f;
        return nullptr;
    }
    static bool Contains(const ScreenImage& s, std::string_view text) {
        for (int r = 1; r <= ScreenRows; ++r) {
            std::string row;
            for (int c = 1; c <= ScreenCols; ++c) row += static_cast<char>(s[CellOffset(c, r)]);
            if (row.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// A fresh console with a capturing backend and the halt handler of the scenarios.
inline CapturingBackend& FreshCapturing() {
    FreshHeadless();
    auto b = std::make_unique<CapturingBackend>();
    CapturingBackend& ref = *b;
    InstallBackend(std::move(b));
    return ref;
}

// A project of count blank pages, page 1 on the screen.
inline void MakeProject(int count) {
    for (auto& p : State.PageTable) p.reset();
    State = ProgramState{};
    for (int n = 1; n <= count; ++n) {
        State.PageTable[n] = std::make_unique<PageRecord>();
        MakeBlankPage(*State.PageTable[n], n, 7);
    }
    State.PageCount = static_cast<Byte>(count);
    State.CurrentPage = 1;
    ShowPage(1);
}

// Writes text into the record of page n from column col of row.
inline void PutOnPage(int n, int col, int row, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        Page(n).Screen()[CellOffset(col, row) + 2 * i] = static_cast<Byte>(text[i]);
}

inline std::string ScreenRowOf(const ScreenImage& s, int row) {
    std::string out;
    for (int c = 1; c <= ScreenCols; ++c) out += static_cast<char>(s[CellOffset(c, row)]);
    return out;
}

// A folder of its own for each test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("runner-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                 info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};
