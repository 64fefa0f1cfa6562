/*
 * Gives each test its own folder and program state, and turns pages, files and screens into
 * strings that can be compared. SetUp installs a backend that the program owns and the fixture
 * only points to, then adds and shows a first page. MakePages replaces the pages with bytes that
 * depend only on the page number, and RecordsOf reads them back as the expected file content. Keys
 * go in through the backend, and the screens it collected are searched afterwards.
 */
#include "tests/project/ProjectFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/Console.h"
#include "platform/Dos.h"
#include "project/ProjectFile.h"
#include "tests/support/Scenario.h"

namespace fs = std::filesystem;

void RecordingBackend::Present(const DisplayState& state) {
    HeadlessBackend::Present(state);
    // Runs before the screen is stored, so a callback that looks at screens does not find this one
    // there yet.
    if (whilePresenting) whilePresenting();
    if (screens.empty() || screens.back() != *state.Screen) screens.push_back(*state.Screen);
}

bool RecordingBackend::Showed(std::string_view text) const {
    for (const ScreenImage& s : screens)
        for (int r = 1; r <= ScreenRows; ++r) {
            std::string row;
            for (int c = 1; c <= ScreenCols; ++c) row += static_cast<char>(s[CellOffset(c, r)]);
            if (row.find(text) != std::string::npos) return true;
        }
    return false;
}

bool RecordingBackend::ShowedAt(int col, int row, std::string_view text) const {
    for (const ScreenImage& s : screens) {
        // A text ending exactly in the last column still fits: three characters may start at
        // ScreenCols - 2, but not one column later, where CellOffset would be asked for a column
        // past the row.
        bool all = col + static_cast<int>(text.size()) - 1 <= ScreenCols;
        for (std::size_t i = 0; all && i < text.size(); ++i)
            all = s[CellOffset(col + static_cast<int>(i), row)] == static_cast<Byte>(text[i]);
        if (all) return true;
    }
    return false;
}

void ProjectTest::SetUp() {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/projtestXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    oldCwd = fs::current_path();
    fs::current_path(dir);
    // The state folder of a recovery that has nowhere else to go: none of the user's.
    ::setenv("XDG_STATE_HOME", (dir.string() + "-state").c_str(), 1);
    FreshHeadless();
    auto recording = std::make_unique<RecordingBackend>();
    backend = recording.get();
    InstallBackend(std::move(recording));
    InitProgramState();
    InitProjectFiles();
    ASSERT_TRUE(AddPage());
    ShowPage(1);
}

void ProjectTest::TearDown() {
    // Leaves the folder before it is deleted, so the process never stands in a removed directory.
    fs::current_path(oldCwd);
    std::error_code ec;
    fs::remove_all(dir.string() + "-state", ec);
    ::unsetenv("XDG_STATE_HOME");
    // A test may have taken rights away from the folder; without them its entries could not be
    // removed. Errors land in ec instead of throwing.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
}

std::string ProjectTest::PatternRecord(int seed) {
    std::string r(PageLayout::Size, '\0');
    // Unsigned arithmetic wraps, so a seed gives the same bytes on every run; seed 0 starts at 1.
    unsigned x = static_cast<unsigned>(seed) * 2654435761u + 1;
    for (char& c : r) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    r.replace(0, 4, "ZOK\r");
    r[PageLayout::JumpLength] = 5;
    return r;
}

// Both ends count, and the live pages are read: take the string before MakePages changes them.
std::string ProjectTest::RecordsOf(int from, int to) {
    std::string all;
    for (int n = from; n <= to; ++n)
        all.append(reinterpret_cast<const char*>(Page(n).Bytes.data()), PageLayout::Size);
    return all;
}

void ProjectTest::MakePages(int n) {
    for (int i = 1; i <= n; ++i) {
        auto page = std::make_unique<PageRecord>();
        std::string bytes = PatternRecord(i);
        std::memcpy(page->Bytes.data(), bytes.data(), bytes.size());
        State.PageTable[static_cast<std::size_t>(i)] = std::move(page);
    }
    // Slots above n keep their old records: MakePages(2) after MakePages(3) leaves slot 3 filled,
    // and only this count excludes it. n must fit in a Byte.
    State.PageCount = static_cast<Byte>(n);
    State.CurrentPage = 1;
    ShowPage(1);
}

std::vector<std::string> ProjectTest::Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// A missing file reads as an empty string, just like an empty one.
std::string ProjectTest::ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ProjectTest::WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

void ProjectTest::Pick(int index) {
    for (int i = 0; i < index; ++i) backend->Ext(Scan::Right);
    backend->Key(KeyEnter);
}

CountedString ProjectTest::Dir() const {
    return FromFileSystemName(dir.string()) + "/";
}
