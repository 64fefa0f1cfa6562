// Benchmark of a viewer in a terminal (not a test): what one presenter costs that shows a
// page and waits, as each SSH viewer of a kiosk does, beside the terminal presentation
// programs mdp, tpp and patat showing a slide (those of them that are installed):
//   - RSS and PSS (its share of the pages it maps with other processes) and the number of
//     shared libraries mapped, 3 s after the start in a pseudo-terminal of 100x30;
//   - the time of `presenter --version`, and of a start to its first page, median and worst
//     of 15 runs each (on this machine's audio: none where there is no sound card).
// Usage: viewer_bench [presenter] [another presenter to compare, such as an older build]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/PtyChild.h"
#include "state/ProgramState.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

using Child = PtyChild;

// A viewer in the terminal, with the audio the machine has and no display to open.
Child StartViewer(const std::vector<std::string>& argv) {
    return StartInPty(argv, {{"PRESENTER_DISPLAY", "terminal"},
                             {"TERM", "xterm-256color"},
                             {"DISPLAY", nullptr},
                             {"WAYLAND_DISPLAY", nullptr}});
}

// Reads the child's output for up to ms, answering the terminal questions a program asks at
// its start; returns when the output holds `until` (when given), with the moment it came.
bool Read(Child& c, double ms, const std::string& until, Clock::time_point* seenAt = nullptr) {
    auto end = Clock::now() + std::chrono::microseconds(static_cast<long>(ms * 1000));
    std::string all;
    for (;;) {
        auto now = Clock::now();
        if (now >= end) return until.empty();
        pollfd p{c.master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::max(1.0, Ms(now, end)))) <= 0) continue;
        char buf[65536];
        ssize_t n = read(c.master, buf, sizeof buf);
        if (n <= 0) return false;
        all.append(buf, static_cast<std::size_t>(n));
        if (all.find("\x1b[c") != std::string::npos) {
            (void)!write(c.master, "\x1b[?62;22c", 9);  // the device attributes
            all.replace(all.find("\x1b[c"), 3, "");
        }
        if (all.find("\x1b[6n") != std::string::npos) {
            (void)!write(c.master, "\x1b[1;1R", 6);  // the cursor's place
            all.replace(all.find("\x1b[6n"), 4, "");
        }
        if (!until.empty() && all.find(until) != std::string::npos) {
            if (seenAt) *seenAt = Clock::now();
            return true;
        }
        if (all.size() > (1 << 20)) all.erase(0, all.size() - 4096);
    }
}

long Field(pid_t pid, const std::string& name) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    while (f >> key) {
        if (key == name + ":") {
            f >> value;
            return value;
        }
        f.ignore(1 << 12, '\n');
    }
    return -1;
}

int Libraries(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    std::string line;
    while (std::getline(f, line)) {
        std::size_t at = line.find('/');
        if (at != std::string::npos && line.find(".so", at) != std::string::npos)
            libraries.insert(line.substr(at));
    }
    return static_cast<int>(libraries.size());
}

// The process that shows: the program itself, or the interpreter it became.
void Memory(const std::string& label, const std::vector<std::string>& argv) {
    Child c = StartViewer(argv);
    Read(c, 3000, "");
    long rss = Field(c.pid, "Rss"), pss = Field(c.pid, "Pss");
    int libraries = Libraries(c.pid);
    Stop(c);
    if (rss < 0) {
        std::printf("  %-10s did not run\n", label.c_str());
        return;
    }
    std::printf("  %-10s RSS %6.1f MB  PSS %6.1f MB  %3d libraries\n", label.c_str(), rss / 1024.0,
                pss / 1024.0, libraries);
}

bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

void Spread(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    std::printf("  %s: median %.1f ms, worst %.1f ms (%zu runs)\n", what, ms[ms.size() / 2],
                ms.back(), ms.size());
}

void StartTimes(const std::string& presenter, const std::string& project) {
    std::vector<double> version, start;
    for (int i = 0; i < 15; ++i) {
        auto t0 = Clock::now();
        std::string command = "'" + presenter + "' --version >/dev/null";
        if (std::system(command.c_str()) != 0) return;
        version.push_back(Ms(t0, Clock::now()));
    }
    for (int i = 0; i < 15; ++i) {
        auto t0 = Clock::now();
        Child c = StartViewer({presenter, project});
        Clock::time_point seen{};
        // The loading window's count is the first thing drawn of the project.
        if (Read(c, 5000, "Seite:", &seen)) start.push_back(Ms(t0, seen));
        Stop(c);
    }
    Spread("presenter --version", version);
    Spread("start to the loading window in a terminal", start);
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string presenter = argc > 1 ? argv[1] : PRESENTER_BINARY_DIR "/presenter";
    std::string other = argc > 2 ? argv[2] : "";
    fs::path dir = fs::temp_directory_path() / ("viewer-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // A show of one page that waits for a key, and the same slide for the peers.
    std::string project = (dir / "SHOW.ZOK").string();
    {
        PageRecord page;
        MakeBlankPage(page, 1, 7);
        page.SetJumpData("A>1");
        std::string text = "Eine Seite, die auf eine Taste wartet";
        for (std::size_t i = 0; i < text.size(); ++i)
            page.Screen()[CellOffset(10, 10) + 2 * i] = static_cast<Byte>(text[i]);
        std::ofstream(project, std::ios::binary)
            .write(reinterpret_cast<const char*>(page.Bytes.data()), page.Bytes.size());
        std::ofstream(dir / "slide.md")
            << "# Eine Folie\n\nEine Seite, die auf eine Taste wartet\n";
        std::ofstream(dir / "slide.tpp") << "--title Eine Folie\n--newpage\nEine Seite, die auf "
                                            "eine Taste wartet\n";
    }
    std::printf("memory of a viewer waiting on its page in a terminal, 3 s after the start:\n");
    Memory("presenter", {presenter, project});
    if (!other.empty()) Memory("compared", {other, project});
    const struct {
        const char* name;
        std::string file;
    } peers[] = {{"mdp", (dir / "slide.md").string()},
                 {"tpp", (dir / "slide.tpp").string()},
                 {"patat", (dir / "slide.md").string()}};
    for (const auto& p : peers) {
        if (Installed(p.name))
            Memory(p.name, {p.name, p.file});
        else
            std::printf("  %-10s is not installed\n", p.name);
    }
    std::printf("start times of %s:\n", presenter.c_str());
    StartTimes(presenter, project);
    if (!other.empty()) {
        std::printf("start times of %s:\n", other.c_str());
        StartTimes(other, project);
    }
    fs::remove_all(dir);
    return 0;
}
