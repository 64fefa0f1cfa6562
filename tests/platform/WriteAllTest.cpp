// WriteAll: a buffer larger than a pipe arrives whole and in order, a write at an offset
// lands there, and a descriptor that takes no more gives false with its reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/WriteAll.h"

namespace {

TEST(WriteAllTest, MoreThanAPipeHoldsArrivesWholeAndInOrder) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    std::string sent(1 << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 4096);
    std::string received;
    std::thread reader([&] {
        char buffer[5000];
        ssize_t n;
        while ((n = read(p[0], buffer, sizeof buffer)) > 0) received.append(buffer, n);
    });
    EXPECT_TRUE(WriteAll(p[1], sent));
    close(p[1]);
    reader.join();
    close(p[0]);
    EXPECT_TRUE(received == sent);
}

TEST(WriteAllTest, AtAnOffsetTheBytesLandThere) {
    char name[] = "/tmp/writeallXXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteAll(fd, "0123456789"));
    ASSERT_TRUE(WriteAll(fd, "abc", 3, 4));
    ASSERT_TRUE(WriteAll(fd, "XY", 2, 12));  // beyond the end: a hole of zero bytes before it
    char back[14] = {};
    ASSERT_EQ(pread(fd, back, sizeof back, 0), 14);
    EXPECT_EQ(std::string(back, 14), std::string("0123abc789\0\0XY", 14));
    close(fd);
    unlink(name);
}

TEST(WriteAllTest, ADescriptorThatTakesNoMoreGivesFalseAndWhy) {
    // Nobody reads a full pipe that would block: the rest is given up.
    int p[2];
    ASSERT_EQ(pipe2(p, O_NONBLOCK), 0);
    const std::string big(1 << 20, 'x');
    EXPECT_FALSE(WriteAll(p[1], big));
    EXPECT_EQ(errno, EAGAIN);
    // The reader is gone.
    close(p[0]);
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    EXPECT_FALSE(WriteAll(p[1], "x"));
    EXPECT_EQ(errno, EPIPE);
    sigaction(SIGPIPE, &before, nullptr);
    close(p[1]);
    // No descriptor at all.
    EXPECT_FALSE(WriteAll(-1, "x"));
    EXPECT_EQ(errno, EBADF);
    // Nothing to write is done at once, whatever the descriptor.
    EXPECT_TRUE(WriteAll(-1, ""));
}

}  // namespace
