// Benchmark of a show (not a test): presenter runs projects made here as shows in a
// pseudo-terminal of 100x30 (the terminal backend) and this program measures
//   - the error of chains of timer pages against the sum of their timers,
//   - the wake-ups a second of presenter while a page without a timer waits for a key,
//     and while the editor waits,
//   - the time from a key to the first byte of the next page, in the pseudo-terminal
//     and through tmux (its control mode reports a pane's output as it comes).
// Usage: show_bench [path to presenter] (an older build can be measured the same way)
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

// A project of pages with these jump data; page n shows a row of its own letter, so that
// every page change writes a burst of its own.
std::string WriteProject(const fs::path& dir, const std::string& name,
                         const std::vector<std::string>& jumps) {
    std::string path = (dir / name).string();
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        PageRecord page;
        int n = static_cast<int>(i) + 1;
        MakeBlankPage(page, n, 7);
        page.SetJumpData(jumps[i]);
        for (int c = 1; c <= ScreenCols; ++c)
            page.Screen()[CellOffset(c, 10)] = static_cast<Byte>('A' + n % 26);
        out.write(reinterpret_cast<const char*>(page.Bytes.data()), page.Bytes.size());
    }
    return path;
}

using Child = PtyChild;

// presenter in the terminal, silent.
Child StartShow(const std::string& presenter, const std::vector<std::string>& args) {
    std::vector<std::string> argv{presenter};
    argv.insert(argv.end(), args.begin(), args.end());
    return StartInPty(argv, {{"PRESENTER_DISPLAY", "terminal"},
                             {"TERM", "xterm-256color"},
                             {"COLORTERM", "truecolor"},
                             {"SDL_AUDIODRIVER", "dummy"}});
}

// Reads what the child writes for up to ms; answers the device attributes query. Returns
// the moments at which output came after at least quietMs without any (bursts), and false
// in ended when the child has gone.
struct Bursts {
    std::vector<Clock::time_point> at;
    bool ended = false;
};
Bursts ReadBursts(Child& c, double ms, double quietMs) {
    Bursts b;
    auto until = Clock::now() + std::chrono::microseconds(static_cast<long>(ms * 1000));
    Clock::time_point last{};
    std::string tail;
    for (;;) {
        auto now = Clock::now();
        if (now >= until) return b;
        pollfd p{c.master, POLLIN, 0};
        int wait = static_cast<int>(std::max(1.0, Ms(now, until)));
        if (poll(&p, 1, wait) <= 0) continue;
        char buf[65536];
        ssize_t n = read(c.master, buf, sizeof buf);
        auto got = Clock::now();
        if (n <= 0) {
            b.ended = true;
            return b;
        }
        if (b.at.empty() || Ms(last, got) >= quietMs) b.at.push_back(got);
        last = got;
        tail.append(buf, static_cast<std::size_t>(n));
        if (tail.find("\x1b[c") != std::string::npos) {
            (void)!write(c.master, "\x1b[?62;22c", 9);
            tail.clear();
        }
        if (tail.size() > 16) tail.erase(0, tail.size() - 16);
    }
}

// Context switches of the program's own thread, or of all its threads (the speaker's sound
// thread among them): each one is a wake-up.
long Switches(pid_t pid, bool allThreads = false) {
    long total = 0;
    for (const auto& t : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        if (!allThreads && t.path().filename() != std::to_string(pid)) continue;
        std::ifstream f(t.path() / "status");
        std::string key;
        long value = 0;
        while (f >> key) {
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                f >> value;
                total += value;
            }
        }
    }
    return total;
}

void TimerChain(const std::string& presenter, const fs::path& dir, const char* label, int pages,
                const char* digit, double stepMs) {
    std::vector<std::string> jumps;
    for (int n = 1; n <= pages; ++n)
        jumps.push_back(std::string(digit) + "=" + std::to_string(n == pages ? 0 : n + 1));
    std::string project = WriteProject(dir, std::string("CHAIN") + digit + ".ZOK", jumps);
    Child c = StartShow(presenter, {project});
    double expected = pages * stepMs;
    Bursts b = ReadBursts(c, expected + 5000, std::min(stepMs / 2, 50.0));
    Stop(c);
    // The bursts: the start, the first page after the pause of loading, then one a page.
    if (b.at.size() < static_cast<std::size_t>(pages) + 1) {
        std::printf("  %s: only %zu page changes seen\n", label, b.at.size());
        return;
    }
    // From page 1 to the end of the last page (the screen cleared at the end).
    std::size_t first = b.at.size() - static_cast<std::size_t>(pages) - 1;
    double took = Ms(b.at[first], b.at.back());
    // From page 1 to the last page: the timers alone, without the program's end.
    double between = Ms(b.at[first], b.at[b.at.size() - 2]);
    double expectedBetween = (pages - 1) * stepMs;
    std::printf(
        "  %s: %d pages of %.0f ms, %.1f ms expected, %.1f ms taken: %+.3f %%; "
        "page 1 to page %d: %+.1f ms, %+.3f %%\n",
        label, pages, stepMs, expected, took, 100.0 * (took - expected) / expected, pages,
        between - expectedBetween, 100.0 * (between - expectedBetween) / expectedBetween);
}

void WaitingWakeUps(const std::string& presenter, const fs::path& dir) {
    std::string project = WriteProject(dir, "WAIT.ZOK", {"A>2", "A>1"});
    Child c = StartShow(presenter, {project});
    ReadBursts(c, 2500, 50);  // the start and the pause after loading
    long before = Switches(c.pid), beforeAll = Switches(c.pid, true);
    ReadBursts(c, 5000, 50);
    long after = Switches(c.pid), afterAll = Switches(c.pid, true);
    std::printf(
        "  a show page without a timer, waiting for a key: %.1f wake-ups a second "
        "(%.1f with every thread)\n",
        (after - before) / 5.0, (afterAll - beforeAll) / 5.0);
    // Key to the first byte of the next page, the pages taking turns.
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
        auto sent = Clock::now();
        (void)!write(c.master, "a", 1);
        Bursts b = ReadBursts(c, 300, 1000);
        if (!b.at.empty()) ms.push_back(Ms(sent, b.at[0]));
    }
    Stop(c);
    std::sort(ms.begin(), ms.end());
    if (!ms.empty())
        std::printf("  key to the next page in the pseudo-terminal: median %.2f ms, 95th %.2f ms\n",
                    ms[ms.size() / 2], ms[ms.size() * 95 / 100]);

    // The editor after its info screen.
    Child e = StartShow(presenter, {});
    ReadBursts(e, 1000, 50);
    (void)!write(e.master, "\r", 1);
    ReadBursts(e, 2500, 50);  // the speaker's device closes after two quiet seconds
    before = Switches(e.pid), beforeAll = Switches(e.pid, true);
    ReadBursts(e, 5000, 50);
    after = Switches(e.pid), afterAll = Switches(e.pid, true);
    Stop(e);
    std::printf("  the editor waiting for a key: %.1f wake-ups a second (%.1f with every thread)\n",
                (after - before) / 5.0, (afterAll - beforeAll) / 5.0);
}

// tmux in control mode: %output lines tell the pane's output as it arrives.
void TmuxLatency(const std::string& presenter, const fs::path& dir) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
        std::puts("  tmux is not installed: no figure through tmux");
        return;
    }
    std::string project = WriteProject(dir, "TMUX.ZOK", {"A>2", "A>1"});
    std::string socket = "show-bench-" + std::to_string(getpid());
    int toTmux[2], fromTmux[2];
    if (pipe(toTmux) != 0 || pipe(fromTmux) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toTmux[0], 0);
        dup2(fromTmux[1], 1);
        close(toTmux[1]);
        close(fromTmux[0]);
        std::string command = "env PRESENTER_DISPLAY=terminal SDL_AUDIODRIVER=dummy '" + presenter +
                              "' '" + project + "'";
        execlp("tmux", "tmux", "-L", socket.c_str(), "-f", "/dev/null", "-C", "new-session", "-x",
               "100", "-y", "30", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toTmux[0]);
    close(fromTmux[1]);
    auto readFor = [&](double ms, bool stopAtOutput) -> double {
        auto start = Clock::now();
        std::string line;
        for (;;) {
            double left = ms - Ms(start, Clock::now());
            if (left <= 0) return -1;
            pollfd p{fromTmux[0], POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) continue;
            char buf[65536];
            ssize_t n = read(fromTmux[0], buf, sizeof buf);
            if (n <= 0) return -1;
            line.append(buf, static_cast<std::size_t>(n));
            if (stopAtOutput && line.find("%output") != std::string::npos)
                return Ms(start, Clock::now());
            if (line.size() > 65536) line.erase(0, line.size() - 64);
        }
    };
    readFor(2500, false);  // the start and the pause after loading
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
        const char cmd[] = "send-keys a\n";
        (void)!write(toTmux[1], cmd, sizeof cmd - 1);
        double t = readFor(300, true);
        if (t >= 0) ms.push_back(t);
        readFor(60, false);  // the rest of the frame
    }
    std::string kill = "tmux -L " + socket + " kill-server 2>/dev/null";
    (void)!std::system(kill.c_str());
    close(toTmux[1]);
    close(fromTmux[0]);
    ::kill(pid, SIGTERM);  // the control client does not always go with its server
    waitpid(pid, nullptr, 0);
    std::sort(ms.begin(), ms.end());
    if (!ms.empty())
        std::printf(
            "  key to the next page through tmux: median %.2f ms, 95th %.2f ms (%zu keys)\n",
            ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string presenter = argc > 1 ? argv[1] : PRESENTER_BINARY_DIR "/presenter";
    fs::path dir = fs::temp_directory_path() / ("show-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("presenter: %s\n", presenter.c_str());
    std::puts("timer chains (error of the chain against the sum of its timers):");
    TimerChain(presenter, dir, "10 s pages", 3, "9", 10000);
    TimerChain(presenter, dir, "0.5 s pages", 40, "5", 500);
    TimerChain(presenter, dir, "0.1 s pages", 100, "3", 100);
    std::puts("waiting:");
    WaitingWakeUps(presenter, dir);
    TmuxLatency(presenter, dir);
    fs::remove_all(dir);
    return 0;
}
