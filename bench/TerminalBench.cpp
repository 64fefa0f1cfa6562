// Benchmark of the terminal backend (not a test): runs terminal_probe in a pseudo-terminal
// of 100x30 and measures
//   - the CPU time it takes while waiting for a key for 5 s (in ReadKey, and polling as the
//     main loop does with KeyPressed and AltHeld),
//   - the bytes written when one cell changes (in the attribute in force, and in another),
//     and per cell of a colour brush stroke;
// each as a terminal that does not name its colours, and as one that does (as xterm and
// kitty answer OSC 4, here with a palette that takes what is set).
// Usage: terminal_bench [path to terminal_probe]
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

int master = -1;
pid_t child = -1;
bool answerPalette = false;
std::string palette[16];

// Answers the questions in what the program wrote: the device attributes, and the palette's
// colours where the terminal names them (setting them too). Keeps an unfinished tail.
void Answer(std::string& seen) {
    std::string reply;
    std::size_t done = 0;
    for (std::size_t at = 0; at < seen.size(); ++at) {
        if (seen.compare(at, 3, "\x1b[c") == 0) {
            reply += "\x1b[?62;22c";
            done = at + 3;
        } else if (seen.compare(at, 4, "\x1b]4;") == 0) {
            std::size_t end = seen.find("\x1b\\", at);
            if (end == std::string::npos) break;
            std::string body = seen.substr(at + 4, end - at - 4);
            std::size_t semi = body.find(';');
            int index = std::atoi(body.c_str());
            std::string spec = body.substr(semi + 1);
            if (answerPalette && index >= 0 && index < 16) {
                if (spec == "?")
                    reply += "\x1b]4;" + std::to_string(index) + ";" + palette[index] + "\x1b\\";
                else
                    palette[index] = spec;
            }
            done = at = end + 1;
        }
    }
    if (!reply.empty()) (void)!write(master, reply.data(), reply.size());
    seen.erase(0, std::max(done, seen.size() > 64 ? seen.size() - 64 : 0));
}

// Reads everything the program writes until it has been quiet for quietMs, answering its
// questions so that start-up does not wait.
std::size_t Drain(int quietMs) {
    std::size_t total = 0;
    std::string seen;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, quietMs) <= 0) return total;
        char buf[65536];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return total;
        total += static_cast<std::size_t>(n);
        seen.append(buf, static_cast<std::size_t>(n));
        Answer(seen);
    }
}

// CPU time of the child, all its threads (the audio thread too), in nanoseconds.
double CpuNs() {
    double total = 0;
    std::string tasks = "/proc/" + std::to_string(child) + "/task";
    for (const auto& t : std::filesystem::directory_iterator(tasks)) {
        std::ifstream f(t.path() / "schedstat");
        double ns = 0;
        if (f >> ns) total += ns;
    }
    return total;
}

void Send(const char* keys) {
    (void)!write(master, keys, std::char_traits<char>::length(keys));
}

double CpuWhileWaiting(double seconds) {
    double before = CpuNs();
    auto start = std::chrono::steady_clock::now();
    std::size_t bytes = Drain(static_cast<int>(seconds * 1000));  // nothing should come
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = (CpuNs() - before) / 1e9;
    if (bytes) std::printf("  (%zu bytes written while waiting)\n", bytes);
    return 100.0 * cpu / wall;
}

// One run of the probe; the CPU figures only where measureCpu.
int RunProbe(const std::string& probe, bool truecolor, bool measureCpu, bool namesColours) {
    answerPalette = namesColours;
    for (std::string& p : palette) p = "rgb:cdcd/0000/0000";
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    child = forkpty(&master, nullptr, nullptr, &ws);
    if (child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (child == 0) {
        setenv("PRESENTER_DISPLAY", "terminal", 1);
        setenv("TERM", "xterm-256color", 1);
        if (truecolor)
            setenv("COLORTERM", "truecolor", 1);
        else
            unsetenv("COLORTERM");
        execl(probe.c_str(), probe.c_str(), "wait", static_cast<char*>(nullptr));
        std::perror("exec");
        _exit(127);
    }
    const char* depth = truecolor ? "truecolor" : "256 colours";
    std::printf("%s%s:\n", depth, namesColours ? ", a terminal that names its colours" : "");
    std::printf("  first frame (whole page): %zu bytes\n", Drain(500));
    if (measureCpu) {
        std::printf("  CPU while waiting in ReadKey for 5 s: %.3f %% of a core\n",
                    CpuWhileWaiting(5));
        Send("p");
        Drain(100);
        std::printf("  CPU while polling like the main loop for 5 s: %.3f %% of a core\n",
                    CpuWhileWaiting(5));
        Send("x");
        Drain(300);
    }
    for (int i = 0; i < 3; ++i) {
        Send("c");
        std::printf("  one cell changed, attribute in force: %zu bytes\n", Drain(300));
    }
    for (int i = 0; i < 3; ++i) {
        Send("d");
        std::printf(
            "  one cell changed, other attribute (both colours), far from the cursor: "
            "%zu bytes\n",
            Drain(300));
    }
    Send("b");
    Drain(300);  // the cursor goes to the brush's row
    std::size_t brush = 0;
    for (int i = 0; i < 20; ++i) {
        Send("b");
        brush += Drain(100);
    }
    std::printf("  colour brush going down, one cell a key (new foreground): %.1f bytes a cell\n",
                brush / 20.0);
    Send("q");
    Drain(300);
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string probe = argc > 1 ? argv[1] : PRESENTER_BINARY_DIR "/terminal_probe";
    int a = RunProbe(probe, true, true, false);
    int b = RunProbe(probe, false, false, false);
    int c = RunProbe(probe, true, false, true);
    return a || b || c;
}
