// The keyboard buffer that backends fill and ReadKey empties: ordinary keys as one byte,
// extended keys as 0 followed by the scan code.
#pragma once

#include "platform/Types.h"

void PushKey(Byte value);
void PushExtendedKey(Byte scanCode);
bool KeyQueueEmpty();
Byte PopKey();
void ClearKeyQueue();
// Ctrl-Break (Ctrl-C on Linux) was pressed; taken by ReadKey when the check is on.
void SignalCtrlBreak();
bool TakeCtrlBreak();
