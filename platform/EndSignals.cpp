#include "platform/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace {

// A signal caught here and the action it had before.
struct Caught {
    int sig = 0;
    struct sigaction before {};
};
std::array<Caught, 16> caught;
std::size_t caughtCount = 0;
int notePipe[2] = {-1, -1};
void (*volatile restoreAtOnce)() = nullptr;

void Note(int sig) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    if (notePipe[1] >= 0) (void)!::write(notePipe[1], &b, 1);
    errno = saved;
}

void GiveBack(int sig) {
    for (std::size_t i = 0; i < caughtCount; ++i)
        if (caught[i].sig == sig) sigaction(sig, &caught[i].before, nullptr);
}

void AtOnce(int sig) {
    if (restoreAtOnce) restoreAtOnce();
    GiveBack(sig);
    raise(sig);  // delivered to the earlier handler once this one returns
}

std::array<Caught, 8> crashes;
std::size_t crashCount = 0;
void (*volatile restoreOnCrash)() = nullptr;

void OnCrash(int sig, siginfo_t* info, void*) {
    const struct sigaction* before = nullptr;
    for (std::size_t i = 0; i < crashCount; ++i)
        if (crashes[i].sig == sig) before = &crashes[i].before;
    const bool sent = info == nullptr || info->si_code <= 0;  // kill, raise, abort
    const bool ignoredBefore =
        before && !(before->sa_flags & SA_SIGINFO) && before->sa_handler == SIG_IGN;
    if (sent && ignoredBefore) return;
    if (restoreOnCrash) restoreOnCrash();
    struct sigaction next {};
    next.sa_handler = SIG_DFL;
    sigemptyset(&next.sa_mask);
    if (before && !ignoredBefore) next = *before;  // a fault ignored before ends the program
    sigaction(sig, &next, nullptr);
    // A fault comes again as its instruction runs again once this handler returns, now to
    // the handler of before and with its own details. A trap (int3) goes on after its
    // instruction, and a signal sent comes once: both are raised again, delivered as soon as
    // this handler returns.
    const bool fault = !sent && sig != SIGTRAP && sig != SIGABRT;
    if (!fault) raise(sig);
}

void Catch(std::initializer_list<int> signals, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : signals) {
        bool known = false;
        for (std::size_t i = 0; i < caughtCount; ++i) known = known || caught[i].sig == sig;
        if (!known && caughtCount < caught.size()) {
            caught[caughtCount].sig = sig;
            sigaction(sig, &action, &caught[caughtCount].before);
            ++caughtCount;
        } else {
            sigaction(sig, &action, nullptr);
        }
    }
}

}  // namespace

void NoteSignals(std::initializer_list<int> signals) {
    if (notePipe[0] < 0 && pipe2(notePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        notePipe[0] = notePipe[1] = -1;
    Catch(signals, Note);
}

void EndAtOnceOnSignals(std::initializer_list<int> signals, void (*restore)()) {
    restoreAtOnce = restore;
    Catch(signals, AtOnce);
}

void ReleaseSignals() {
    for (std::size_t i = 0; i < caughtCount; ++i)
        sigaction(caught[i].sig, &caught[i].before, nullptr);
    caughtCount = 0;
    while (TakeNotedSignal() != 0) {
    }
}

int NotedSignalFd() {
    return notePipe[0];
}

int TakeNotedSignal() {
    unsigned char b = 0;
    if (notePipe[0] < 0 || ::read(notePipe[0], &b, 1) != 1) return 0;
    return b;
}

void RestoreOnCrash(void (*restore)()) {
    restoreOnCrash = restore;
    if (crashCount > 0) return;
    struct sigaction crash {};
    crash.sa_sigaction = OnCrash;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_SIGINFO;
    for (int sig : CrashSignals) {
        crashes[crashCount].sig = sig;
        sigaction(sig, &crash, &crashes[crashCount].before);
        ++crashCount;
    }
}
