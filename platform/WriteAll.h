// One way to write the whole of a buffer to a descriptor: files, terminals, pipes and the
// pseudo-terminal of a child program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// How long a descriptor that would block (O_NONBLOCK) may take to make room before the rest
// is given up: a program that reads nothing loses what is written to it, the writer goes on.
inline constexpr int WriteRoomWaitMs = 100;

// Writes the n bytes at offset (pwrite), or where the descriptor stands with offset -1. Goes
// on after a signal (EINTR). False when the descriptor takes no more: errno tells why, and a
// write of no bytes counts as a full disk (ENOSPC). Safe in a signal handler.
bool WriteAll(int fd, const void* data, std::size_t n, std::int64_t offset = -1);
inline bool WriteAll(int fd, std::string_view bytes) {
    return WriteAll(fd, bytes.data(), bytes.size());
}
