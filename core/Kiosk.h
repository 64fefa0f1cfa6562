// presenter --kiosk: the show for visitors. It never leaves to the editor and no key ends
// it; where it would stop, its message closes by itself and it starts again at page 1. The
// program ends from outside only (SIGTERM, SIGHUP, SIGQUIT) and writes no recovery file, as
// nothing can be edited. A new version of the project file is taken at the next page change.
#pragma once

#include <string>

#include "platform/Types.h"

// How long a kiosk's message stays before the show goes on.
inline constexpr unsigned KioskMessageMs = 5000;

// Before any display is opened: the project must read whole. False with the reason on
// stderr.
bool KioskProjectReadable(const CountedString& file);

// The kiosk's rules for the run that follows: visitors only, messages that close by
// themselves, no recovery file, and the project file watched for a new version. The file
// is the project as typed (CP437); idleSeconds 0: pages without a timer wait for a key and
// a page's program runs until it ends, else both go back to page 1 after that long without
// input.
void SetUpKiosk(const CountedString& file, int idleSeconds);
