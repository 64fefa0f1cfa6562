// The choice between the backends a person uses: it stands above the window and the
// terminal, which know nothing of each other.
#pragma once

// PRESENTER_DISPLAY=window or terminal chooses; unset, the window when a display can be
// opened, else the terminal. Installs the backend; false (with a message on stderr) when
// neither can be used, or the user gave up waiting for a terminal large enough.
bool StartBackend();
