// Scenario tests of the project files: each test runs in a fresh temporary folder (the
// current directory), over a headless backend that also keeps every screen it was shown.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/HeadlessBackend.h"
#include "platform/Types.h"
#include "state/ProgramState.h"

// Keeps each screen presented (when it differs from the one before).
class RecordingBackend : public HeadlessBackend {
  public:
    void Present(const DisplayState& state) override;
    std::vector<ScreenImage> screens;
    // Called at every screen presented (a box that waits for a key is on it).
    std::function<void()> whilePresenting;
    // True when some screen showed the text (CP437) in one row.
    bool Showed(std::string_view text) const;
    // True when a screen showed this text starting at (col, row).
    bool ShowedAt(int col, int row, std::string_view text) const;
};

class ProjectTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Pages 1..n with distinct bytes everywhere (jump data beyond its length too).
    void MakePages(int n);
    // The names in a folder, sorted.
    static std::vector<std::string> Entries(const std::filesystem::path& dir);
    // Raw file contents.
    static std::string ReadFile(const std::filesystem::path& p);
    static void WriteFile(const std::filesystem::path& p, const std::string& bytes);
    // The bytes a project of these records would have.
    static std::string RecordsOf(int from, int to);
    static std::string PatternRecord(int seed);  // one 4096-byte record, "ZOK" mark first
    // The dialog: the highlight moved right `index` times from the first entry, then Enter.
    void Pick(int index);
    // The folder as the programs name it (CP437, with its "/" at the end).
    CountedString Dir() const;

    std::filesystem::path dir;
    std::filesystem::path oldCwd;
    RecordingBackend* backend = nullptr;
};
