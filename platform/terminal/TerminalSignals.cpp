#include "platform/terminal/TerminalSignals.h"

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

// A crash: the terminal back first, then the default action.
void OnCrash(int sig) {
    RestoreTerminalNow();
    signal(sig, SIG_DFL);
    raise(sig);
}

void AtExit() {
    if (exitRestore && restoreActive) exitRestore();
}

}  // namespace

void RestoreTerminalNow() {
    if (!restoreActive) return;
    restoreActive = 0;
    WriteAll(ttyFd, resetBytes, static_cast<std::size_t>(resetLength));
    tcsetattr(ttyFd, TCSANOW, &originalModes);
}

void ArmTerminalRestore(int fd, const termios& original) {
    ttyFd = fd;
    originalModes = original;
    if (armed) return;
    armed = true;
    struct sigaction crash {};
    crash.sa_handler = OnCrash;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &crash, nullptr);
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
