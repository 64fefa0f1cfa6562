// The keyboard buffer that backends fill and ReadKey empties: ordinary keys as one byte,
// extended keys as 0 followed by the scan code.
#pragma once

#include <cstdint>

#include "platform/Types.h"

void PushKey(Byte value);
void PushExtendedKey(Byte scanCode);
bool KeyQueueEmpty();
Byte PopKey();
// Empties the buffer; the note of the last input (below) goes with it.
void ClearKeyQueue();
// Ctrl-Break (Ctrl-C on Linux) was pressed; taken by ReadKey when the check is on.
void SignalCtrlBreak();
bool TakeCtrlBreak();

// Someone used the keyboard, the mouse or a touch, whether or not that gave a key: a lone
// Shift, Alt+letter, the mouse moved over the page, a sequence that means nothing here. The
// backends note every input with their clock (NowMs); a kiosk's idle time counts from the
// last one. 0: nothing noted since the buffer was last cleared.
void NoteInputActivity(std::uint64_t nowMs);
std::uint64_t LastInputActivityMs();
