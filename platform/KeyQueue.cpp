#include "platform/KeyQueue.h"

#include <deque>

#include "platform/InputEvents.h"

namespace {
std::deque<Byte> keys;
bool breakPressed = false;
// Events wait here in the order of their keys 0, Scan::Input.
std::deque<InputEvent> events;
InputEvent lastEvent{InputEvent::Press, 0, 0, 0, {}};
bool scanCodeNext = false;  // the last byte taken was the 0 of an extended key
std::uint64_t lastInputMs = 0;
}  // namespace

void PushInputEvent(InputEvent e) {
    events.push_back(std::move(e));
    PushExtendedKey(Scan::Input);
}
const InputEvent& LastInputEvent() {
    return lastEvent;
}

void PushKey(Byte value) {
    keys.push_back(value);
}
void PushExtendedKey(Byte scanCode) {
    keys.push_back(0);
    keys.push_back(scanCode);
}
bool KeyQueueEmpty() {
    return keys.empty();
}
Byte PopKey() {
    Byte b = keys.front();
    keys.pop_front();
    if (scanCodeNext && b == Scan::Input && !events.empty()) {
        lastEvent = std::move(events.front());
        events.pop_front();
    }
    scanCodeNext = !scanCodeNext && b == 0;
    return b;
}
void ClearKeyQueue() {
    keys.clear();
    events.clear();
    scanCodeNext = false;
    breakPressed = false;
    lastInputMs = 0;  // a new backend has a clock of its own
}
void SignalCtrlBreak() {
    breakPressed = true;
}
bool TakeCtrlBreak() {
    bool was = breakPressed;
    breakPressed = false;
    return was;
}

void NoteInputActivity(std::uint64_t nowMs) {
    lastInputMs = nowMs;
}
std::uint64_t LastInputActivityMs() {
    return lastInputMs;
}
