/*
 * Repeats write or pwrite until the buffer is gone, since one call may take only part of it; an
 * empty buffer succeeds without a call.
 */
#include "platform/WriteAll.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const void* data, std::size_t n, std::int64_t offset) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = offset < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, offset);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{fd, POLLOUT, 0};
            // Each wait has its own time limit, so a slow reader that keeps making room gets
            // everything.
            if (::poll(&room, 1, WriteRoomWaitMs) > 0) continue;
            errno = EAGAIN;
            return false;
        }
        if (w < 0) return false;
        if (w == 0) {
            errno = ENOSPC;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        if (offset >= 0) offset += w;
    }
    return true;
}
