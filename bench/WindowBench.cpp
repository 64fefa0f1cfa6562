// Benchmark of the window backend (not a test), on the display of DISPLAY (Xvfb will do):
//   - CPU while the editor waits as the main loop does (KeyPressed, AltHeld, then the wait
//     for input) for 5 s, with a blinking cursor and with nothing blinking;
//   - the time from a key event to the presented frame that shows the typed character.
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Console.h"
#include "platform/KeyQueue.h"
#include "platform/window/MakeWindowBackend.h"

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

using Clock = std::chrono::steady_clock;

long ContextSwitches() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

// A pass as the main loop makes it: a key, Alt, and a wait for input when neither came
// (here with the end of the measurement as its deadline). Prints the wake-ups a second.
double PollLikeTheMainLoop(double seconds) {
    double cpu = CpuSeconds();
    long switches = ContextSwitches();
    auto start = Clock::now();
    std::uint64_t end = ClockMs() + static_cast<std::uint64_t>(seconds * 1000);
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        bool key = KeyPressed();
        if (key) ReadKey();
        bool alt = AltHeld();
        if (!key && !alt) WaitForInput(end);
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  (%.1f wake-ups a second)\n", (ContextSwitches() - switches) / wall);
    return 100.0 * (CpuSeconds() - cpu) / wall;
}

void PushKeyEvent(char letter) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.text[0] = letter;
    SDL_PushEvent(&e);
}

}  // namespace

int main() {
    if (!std::getenv("DISPLAY")) {
        std::puts("no DISPLAY: start Xvfb and set DISPLAY");
        return 0;
    }
    std::unique_ptr<Backend> window = MakeWindowBackend();
    if (!window) {
        std::puts("no window could be opened");
        return 1;
    }
    InstallBackend(std::move(window));
    SetTextMode();
    WriteText("Warten auf eine Taste ...");
    SetCursorLines(5, 7);  // the editing cursor of insert mode, blinking
    PresentScreen();
    std::printf(
        "CPU while polling like the main loop for 5 s (cursor blinking): %.2f %% of a core\n",
        PollLikeTheMainLoop(5));
    SetCursorLines(3, 0);  // hidden: nothing blinks, nothing is drawn
    PresentScreen();
    std::printf(
        "CPU while polling like the main loop for 5 s (nothing blinking): %.2f %% of a core\n",
        PollLikeTheMainLoop(5));
    SetCursorLines(5, 7);

    // Key to frame: the event goes in, the loop takes it, writes it and presents.
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        PushKeyEvent(static_cast<char>('a' + i % 26));
        while (!KeyPressed()) {
        }
        WriteChar(ReadKey());
        PresentScreen();  // returns when the frame has gone to the display
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "key event to presented frame: median %.2f ms, 95th %.2f ms, worst %.2f ms "
        "(one frame at 60 Hz: 16.7 ms)\n",
        ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
    ShutdownBackend();
    return 0;
}
