#include "platform/terminal/RemoteSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

bool IsSshSessionTerminal(int fd) {
    const char* sessionTty = std::getenv("SSH_TTY");
    if (!sessionTty || !*sessionTty || !std::getenv("SSH_CONNECTION")) return false;
    // The same device, whatever the spelling: a program started inside tmux or screen in
    // that login draws on a terminal of its own, which the host's speaker may well serve.
    struct stat session, ours;
    if (::stat(sessionTty, &session) != 0 || ::fstat(fd, &ours) != 0) return false;
    return S_ISCHR(ours.st_mode) && session.st_rdev == ours.st_rdev;
}
