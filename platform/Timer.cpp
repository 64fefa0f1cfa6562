/*
 * Keeps one timer vector and calls it from one of two sources: TickLoop on its own thread, or
 * RunTicksBetween as a backend's clock advances. Both go through RunOneTick, whose lock makes a
 * change of the vector wait for a running tick. StopTickThread must run before the program ends,
 * since a std::thread destroyed while joinable terminates it.
 */
#include "platform/Timer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

void BiosTick() {}

struct TickState {
    std::mutex lock;  // held while a tick runs and while the vector changes
    TickHandler vector = BiosTick;
    std::thread thread;
    std::mutex waitLock;
    std::condition_variable wake;
    bool stop = false;
    // No backend installed yet: the fallback screen has a virtual clock.
    std::atomic<bool> drivenByBackend{true};
};

TickState& Ticks() {
    static TickState state;
    return state;
}

void RunOneTick() {
    // The lock is held while the handler runs and is not recursive: a handler that gets or sets
    // the vector would block itself.
    std::lock_guard<std::mutex> guard(Ticks().lock);
    Ticks().vector();
}

constexpr double TickMs = 1000.0 / TicksPerSecond;

void TickLoop() {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    std::uint64_t n = 0;
    std::unique_lock<std::mutex> guard(Ticks().waitLock);
    while (!Ticks().stop) {
        ++n;
        // Counted from start, so delays do not add up: ticks are due at 54925 µs, 109850 µs and so
        // on, and late ones follow at once.
        auto next = start + std::chrono::microseconds(static_cast<std::int64_t>(n * TickMs * 1000));
        if (Ticks().wake.wait_until(guard, next, [] { return Ticks().stop; })) break;
        guard.unlock();
        RunOneTick();
        guard.lock();
    }
}

}  // namespace

TickHandler GetTimerVector() {
    std::lock_guard<std::mutex> guard(Ticks().lock);
    return Ticks().vector;
}

void SetTimerVector(TickHandler handler) {
    {
        std::lock_guard<std::mutex> guard(Ticks().lock);
        Ticks().vector = handler ? handler : BiosTick;
    }
    // The real tick starts with the first handler of the program's own.
    if (handler != BiosTick && !Ticks().drivenByBackend && !Ticks().thread.joinable())
        Ticks().thread = std::thread(TickLoop);
}

void SetTicksDrivenByBackend(bool driven) {
    Ticks().drivenByBackend = driven;
}

bool TimerVectorInstalled() {
    std::lock_guard<std::mutex> guard(Ticks().lock);
    return Ticks().vector != BiosTick;
}

void RunTicksBetween(std::uint64_t fromMs, std::uint64_t toMs) {
    auto tickIndex = [](std::uint64_t ms) { return static_cast<std::uint64_t>(ms / TickMs); };
    // From 0 to 110 ms the index goes from 0 to 2, two ticks; from 110 to 160 it stays 2, none.
    for (std::uint64_t k = tickIndex(fromMs); k < tickIndex(toMs); ++k) RunOneTick();
}

void StopTickThread() {
    TickState& t = Ticks();
    if (!t.thread.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(t.waitLock);
        t.stop = true;
    }
    t.wake.notify_all();
    t.thread.join();
    // Lets a later SetTimerVector start a new thread.
    t.stop = false;
}
