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
