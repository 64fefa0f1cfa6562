/*
 * Starts a program, waits for its end and can stop it early. SpawnAndWait either blocks in waitpid
 * or, given a descriptor to watch, alternates between a non-blocking check of the child and a poll
 * that may call onWatch. All paths reap through Ended.
 */
#include "platform/Process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

int StartStatusOfErrno(int err) {
    switch (err) {
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case ENOMEM:
        case E2BIG:
            return 8;
        case ENOEXEC:
            return 11;
        default:
            return 5;
    }
}

namespace {

int Spawn(const std::string& utf8Path, pid_t& pid) {
    std::string arg0 = utf8Path;
    char* argv[] = {arg0.data(), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with the default signal handling, whatever we changed.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A signal mask is inherited by the new program, so signals blocked here would stay blocked
    // there.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // posix_spawn returns the error number itself, so errno is not consulted.
    int err = posix_spawn(&pid, utf8Path.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return err == 0 ? 0 : StartStatusOfErrno(err);
}

// True once the child has ended (and is reaped).
bool Ended(pid_t pid, int options) {
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, options);
        if (r < 0 && errno == EINTR) continue;
        // ECHILD counts as ended: if onWatch has already reaped the child through StopChild, the
        // waiting loop must still finish. With WNOHANG a result of 0 means that it is still
        // running.
        return r == pid || (r < 0 && errno == ECHILD);
    }
}

}  // namespace

int SpawnAndWait(const std::string& utf8Path) {
    return SpawnAndWait(utf8Path, -1, nullptr);
}

int SpawnAndWait(const std::string& utf8Path, int watchFd,
                 const std::function<void(int pid)>& onWatch, int lookEveryMs) {
    pid_t pid = 0;
    if (int status = Spawn(utf8Path, pid); status != 0) return status;
    if (watchFd < 0) {
        Ended(pid, 0);
        return 0;
    }
    // The child's end wakes the wait where the system can say so; else it is looked for
    // ten times a second.
#ifdef SYS_pidfd_open
    const int childFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    const int childFd = -1;  // the browser has no processes to wait for
#endif
    const int wait =
        childFd < 0 ? (lookEveryMs < 0 ? 100 : std::min(lookEveryMs, 100)) : lookEveryMs;
    while (!Ended(pid, WNOHANG)) {
        pollfd fds[2] = {{watchFd, POLLIN, 0}, {childFd, POLLIN, 0}};
        int ready = poll(fds, childFd >= 0 ? 2 : 1, wait);
        // The child's end also makes poll return, but through the second descriptor, so it causes
        // no look. poll reports unread input again at once, so onWatch has to read watchFd or it
        // is called without a pause.
        bool look = (ready > 0 && (fds[0].revents & POLLIN)) || (ready == 0 && lookEveryMs >= 0);
        if (look && onWatch) onWatch(pid);
    }
    if (childFd >= 0) close(childFd);
    return 0;
}

void StopChild(int pid, int graceMs) {
    if (kill(pid, SIGTERM) != 0) {
        Ended(pid, WNOHANG);
        return;
    }
    // The grace time is counted in sleeps of 10 ms: 25 allows three checks, at 0, 10 and 20.
    for (int waited = 0; waited < graceMs; waited += 10) {
        if (Ended(pid, WNOHANG)) return;
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    // SIGKILL can't be caught or ignored, so this wait may block.
    Ended(pid, 0);
}
