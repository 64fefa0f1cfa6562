/*
 * Holds the one backend the program talks to and swaps it on request. Everything goes through a
 * single slot, which owns the backend; an empty slot is filled with the silent one when
 * CurrentBackend is next asked. Each swap also settles who runs the timer ticks and empties the
 * key queue.
 */
#include "platform/Backend.h"

#include <utility>

#include "platform/KeyQueue.h"
#include "platform/Timer.h"

namespace {

// The screen before any backend is installed: shows nothing, delivers no key, is silent,
// and its clock is virtual (waiting advances it at once, timer ticks included).
class SilentBackend : public Backend {
  public:
    void Present(const DisplayState&) override {}
    void PollInput(int timeoutMs) override {
        // A negative timeout, WaitUntilInput included, returns at once: no key could ever end that
        // wait.
        if (timeoutMs > 0) SleepMs(static_cast<unsigned>(timeoutMs));
    }
    bool AltHeld() override { return false; }
    bool LeftShiftHeld() override { return false; }
    bool RightShiftHeld() override { return false; }
    void Bell() override {}
    void SetTone(unsigned) override {}
    std::uint64_t NowMs() override { return now_; }
    void SleepMs(unsigned ms) override {
        std::uint64_t from = now_;
        // The clock moves first, so NowMs already gives the end of the sleep while the ticks run.
        now_ += ms;
        RunTicksBetween(from, now_);
    }
    bool TextModeAccepted() override { return true; }
    int RunChild(const std::string&) override { return 0; }
    void Shutdown() override {}
    bool DrivesTimerTicks() const override { return true; }

  private:
    std::uint64_t now_ = 0;
};

std::unique_ptr<Backend>& BackendSlot() {
    static std::unique_ptr<Backend> slot;
    return slot;
}

}  // namespace

void InstallBackend(std::unique_ptr<Backend> backend) {
    // The backend handed back is dropped here and so destroyed, without a call to Shutdown.
    ReplaceBackend(std::move(backend));
}

std::unique_ptr<Backend> ReplaceBackend(std::unique_ptr<Backend> backend) {
    std::unique_ptr<Backend> previous = std::exchange(BackendSlot(), std::move(backend));
    // An empty slot counts as driving the ticks, since the SilentBackend that will fill it does.
    SetTicksDrivenByBackend(!BackendSlot() || BackendSlot()->DrivesTimerTicks());
    ClearKeyQueue();
    return previous;
}

Backend& CurrentBackend() {
    if (!BackendSlot()) BackendSlot() = std::make_unique<SilentBackend>();
    return *BackendSlot();
}

void ShutdownBackend() {
    if (BackendSlot()) BackendSlot()->Shutdown();
}
