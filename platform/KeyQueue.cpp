#include "platform/KeyQueue.h"

#include <deque>

namespace {
std::deque<Byte> keys;
bool breakPressed = false;
}  // namespace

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
    return b;
}
void ClearKeyQueue() {
    keys.clear();
    breakPressed = false;
}
void SignalCtrlBreak() {
    breakPressed = true;
}
bool TakeCtrlBreak() {
    bool was = breakPressed;
    breakPressed = false;
    return was;
}
