/*
 * Plays a queue of scripted input against a virtual clock that presenting, waiting and sleeping
 * move on. The builder calls append to script_, and PollInput takes due events from its front
 * through DeliverDue, which feeds the key queue. Advance moves the clock and runs the timer ticks
 * passed on the way. Once the script is empty, the distance between now and lastActivity_ decides
 * when the program is halted.
 */
#include "platform/HeadlessBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/Console.h"
#include "platform/KeyQueue.h"
#include "platform/Timer.h"
#include "platform/dos/Halt.h"

HeadlessBackend& HeadlessBackend::Event(const ScriptEvent& e) {
    script_.push_back(e);
    return *this;
}
HeadlessBackend& HeadlessBackend::Key(Byte value, std::uint64_t atMs) {
    return Event({ScriptEvent::Key, value, atMs});
}
// No time is given, so each key has atMs 0 and is due as soon as it reaches the front.
HeadlessBackend& HeadlessBackend::Keys(std::string_view text) {
    for (char c : text) Key(static_cast<Byte>(c));
    return *this;
}
HeadlessBackend& HeadlessBackend::Ext(Byte scanCode, std::uint64_t atMs) {
    return Event({ScriptEvent::Extended, scanCode, atMs});
}
HeadlessBackend& HeadlessBackend::Input(const InputEvent& e, std::uint64_t atMs) {
    ScriptEvent s{ScriptEvent::Input, 0, atMs};
    s.input = e;
    return Event(s);
}
HeadlessBackend& HeadlessBackend::At(std::uint64_t atMs, std::function<void()> action) {
    ScriptEvent s{ScriptEvent::Action, 0, atMs};
    s.action = std::move(action);
    return Event(s);
}
HeadlessBackend& HeadlessBackend::Press(Modifier m, std::uint64_t atMs) {
    return Event({ScriptEvent::Press, m, atMs});
}
HeadlessBackend& HeadlessBackend::Release(Modifier m, std::uint64_t atMs) {
    return Event({ScriptEvent::Release, m, atMs});
}

void HeadlessBackend::Present(const DisplayState& state) {
    ++presents;
    lastPresented = state;
    // Runs after the new state is stored, so ticks during the cost already find it in
    // lastPresented.
    Advance(now + presentCostMs);
}

// Delivers the events that are due; modifier changes count as input like keys.
bool HeadlessBackend::DeliverDue() {
    bool any = false;
    // Only the front is examined: a key for 0 ms appended after one for 500 ms waits behind it.
    while (!script_.empty() && script_.front().atMs <= now) {
        ScriptEvent e = script_.front();
        script_.pop_front();
        any = true;
        // Every kind of event restarts the idle limit of the script, also those not noted as input
        // below.
        lastActivity_ = now;
        if (e.kind != ScriptEvent::EndRequest && e.kind != ScriptEvent::Hangup &&
            e.kind != ScriptEvent::Action)
            NoteInputActivity(now);  // keys, modifiers and the mouse are someone's input
        switch (e.kind) {
            case ScriptEvent::Key:
                seenAtKey.push_back(TextScreen());
                PushKey(e.value);
                break;
            case ScriptEvent::Extended:
                seenAtKey.push_back(TextScreen());
                PushExtendedKey(e.value);
                break;
            case ScriptEvent::Press:
            case ScriptEvent::Release: {
                bool down = e.kind == ScriptEvent::Press;
                // The value is a bit mask, so one event may change several modifiers. With Press,
                // Key and Release all due, the loop stops after the key, and Release waits until
                // that key has been read.
                if (e.value & ModAlt) alt = down;
                if (e.value & ModLeftShift) leftShift = down;
                if (e.value & ModRightShift) rightShift = down;
                break;
            }
            case ScriptEvent::CtrlBreak:
                PushKey(3);
                SignalCtrlBreak();
                break;
            case ScriptEvent::EndRequest:
                RequestEnd();
                break;
            case ScriptEvent::Hangup:
                EndKeepingWork();
            case ScriptEvent::Action:
                e.action();
                break;
            case ScriptEvent::Input:
                seenAtKey.push_back(TextScreen());
                PushInputEvent(e.input);
                break;
        }
        // A key is one event: the program sees it before the next one arrives.
        if (e.kind == ScriptEvent::Key || e.kind == ScriptEvent::Extended ||
            e.kind == ScriptEvent::Input)
            break;
    }
    // True also when no key was queued, as after a lone modifier.
    return any;
}

// The clock moves from tick to tick, so that what a tick does happens at its own time.
void HeadlessBackend::Advance(std::uint64_t to) {
    constexpr double TickMs = 1000.0 / TicksPerSecond;
    while (now < to) {
        // The first tick boundary after now, rounded up to whole milliseconds: if a tick took 50
        // ms, 120 would give 150.
        auto nextTick = static_cast<std::uint64_t>(
            std::ceil((std::floor(static_cast<double>(now) / TickMs) + 1) * TickMs));
        std::uint64_t from = now;
        // At least 1 ms forward, so the loop ends even if rounding yields no progress, and never
        // beyond the goal.
        now = std::min(to, std::max(nextTick, from + 1));
        RunTicksBetween(from, now);
    }
}

void HeadlessBackend::PollInput(int timeoutMs) {
    if (!KeyQueueEmpty()) return;
    if (DeliverDue() || timeoutMs == 0) return;
    // Without a limit the wait lasts until the next event, or past the idle limit.
    std::uint64_t until = timeoutMs < 0 ? std::max(now, lastActivity_) + idleLimitMs + 1
                                        : now + static_cast<std::uint64_t>(timeoutMs);
    // Stops the wait at the next event, which still lies ahead because DeliverDue found nothing
    // due.
    if (!script_.empty() && script_.front().atMs < until) until = script_.front().atMs;
    if (until > now) ++wakeUps;
    Advance(until);
    DeliverDue();
    // The test is strict, hence the + 1 above: with a limit of 60000 and both times at 0, the wait
    // reaches 60001 and halts.
    if (script_.empty() && now - lastActivity_ > idleLimitMs) Halt(ScriptEndedCode);
}

void HeadlessBackend::SleepMs(unsigned ms) {
    if (ms > 0) ++wakeUps;
    Advance(now + ms);
    // A signal from outside comes whenever it comes, in a sleep as well.
    if (!script_.empty() && script_.front().kind == ScriptEvent::Hangup &&
        script_.front().atMs <= now) {
        script_.pop_front();
        EndKeepingWork();
    }
}

void HeadlessBackend::SetTone(unsigned divisor) {
    // Only changes are recorded: 0, 500, 500, 0 leaves two records, since the tone starts as off.
    if (divisor == currentTone_) return;
    currentTone_ = divisor;
    tones.push_back({now, divisor});
}

int HeadlessBackend::RunChild(const std::string& utf8Path) {
    childrenRun.push_back(utf8Path);
    return childRunner ? childRunner(utf8Path) : 0;
}
