// libFuzzer target: the jump-data check and the player's readings of any text, and the
// page command search over any screen.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Types.h"
#include "runner/JumpData.h"
#include "runner/PageCommands.h"
#include "state/ProgramState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Jump data hold at most 90 characters (a page record's room).
    CountedString text(reinterpret_cast<const char*>(data),
                       std::min(size, PageLayout::JumpCapacity));
    const CountedString given = text;
    Byte errorPos = 0;
    bool valid = CheckJumpData(text, errorPos);
    // Only a..z change, and a valid text (or one that stops inside an entry) points past
    // its end.
    if (text.size() != given.size()) __builtin_trap();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char g = given[i];
        char want = (g >= 'a' && g <= 'z') ? static_cast<char>(g - 32) : g;
        if (text[i] != want) __builtin_trap();
    }
    if (errorPos < 1 || errorPos > text.size() + 1) __builtin_trap();
    if (valid && errorPos != text.size() + 1) __builtin_trap();
    CountedString again = text;
    Byte errorPos2 = 0;
    if (CheckJumpData(again, errorPos2) != valid || errorPos2 != errorPos) __builtin_trap();

    for (Byte key : {'A', 'Z', '0', '9', '!', '_', '<', '>'}) (void)FindKeyTarget(text, key);
    TimerEntry timer = FindTimerEntry(text);
    if (timer.Present && (timer.Steps < 1 || timer.Steps > 1000)) __builtin_trap();

    ScreenImage screen;
    for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = size ? data[i % size] : ' ';
    CountedString argument;
    PageCommandKind kind = FindPageCommandIn(screen.data(), argument);
    if (kind == NoCommand && !argument.empty()) __builtin_trap();
    if (argument.size() > 255 || argument.find(' ') != CountedString::npos) __builtin_trap();
    return 0;
}
