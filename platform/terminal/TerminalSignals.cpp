/*
 * Keeps what is needed to give the terminal back in static storage, so that a crash handler can
 * use it without allocating. RestoreTerminalNow acts only while restoreActive is set, and so does
 * the exit hook, which calls the function given to SetExitRestore.
 */
#include "platform/terminal/TerminalSignals.h"

#include "platform/EndSignals.h"
#include "platform/WriteAll.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int ttyFd = -1;
termios originalModes{};
char resetBytes[1024];  // the palette given back takes some 450 of them
volatile sig_atomic_t resetLength = 0;
volatile sig_atomic_t restoreActive = 0;
void (*exitRestore)() = nullptr;
bool armed = false;

void AtExit() {
    if (exitRestore && restoreActive) exitRestore();
}

}  // namespace

void RestoreTerminalNow() {
    if (!restoreActive) return;
    // Cleared first, so that a second call, even from a crash during the write, returns at once.
    restoreActive = 0;
    WriteAll(ttyFd, resetBytes, static_cast<std::size_t>(resetLength));
    tcsetattr(ttyFd, TCSANOW, &originalModes);
}

void ArmTerminalRestore(int fd, const termios& original) {
    ttyFd = fd;
    originalModes = original;
    // Later calls still replace the descriptor and modes, but register nothing twice.
    if (armed) return;
    armed = true;
    RestoreOnCrash(RestoreTerminalNow);
    std::atexit(AtExit);
}

void SetTerminalResetString(const std::string& reset) {
    resetLength = 0;  // a handler sees no string or the whole of it
    std::size_t n = reset.size() < sizeof resetBytes ? reset.size() : sizeof resetBytes;
    std::memcpy(resetBytes, reset.data(), n);
    resetLength = static_cast<sig_atomic_t>(n);
}

void SetTerminalRestoreActive(bool active) {
    restoreActive = active ? 1 : 0;
}

void SetExitRestore(void (*restore)()) {
    exitRestore = restore;
}
