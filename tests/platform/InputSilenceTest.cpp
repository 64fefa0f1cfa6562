// The time without input at a terminal, from the time the kernel notes for its last read:
// a pseudo-terminal whose note is set back stands for a terminal nobody typed at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/terminal/InputSilence.h"

namespace {

class InputSilenceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
    void TearDown() override {
        close(master);
        close(slave);
    }
    // The note of the last read put seconds into the past.
    void NoteReadAgo(int seconds) {
        timespec times[2] = {{WallClockMs() / 1000 - seconds, 0}, {0, UTIME_OMIT}};
        ASSERT_EQ(futimens(slave, times), 0);
    }
    int master = -1, slave = -1;
};

TEST_F(InputSilenceTest, TheLastReadOrTheStartCountsWhicheverCameLater) {
    const std::int64_t now = WallClockMs();
    NoteReadAgo(100);
    // Started 50 s ago, nothing read since.
    std::uint64_t quiet = MsWithoutTerminalInput(slave, now - 50'000);
    EXPECT_GE(quiet, 49'000u);
    EXPECT_LE(quiet, 51'000u);
    // Read 30 s ago: later reads in the same span of 8 s leave no note, so only the time
    // since that span's end is sure.
    NoteReadAgo(30);
    quiet = MsWithoutTerminalInput(slave, now - 100'000);
    EXPECT_GE(quiet, 21'000u);
    EXPECT_LE(quiet, 31'000u);
}

TEST_F(InputSilenceTest, ALineReadFromTheTerminalIsInput) {
    NoteReadAgo(100);
    ASSERT_GE(MsWithoutTerminalInput(slave, 0), 90'000u);
    ASSERT_EQ(write(master, "ja\n", 3), 3);
    char line[8];
    ASSERT_EQ(read(slave, line, sizeof line), 3);
    EXPECT_EQ(MsWithoutTerminalInput(slave, 0), 0u);
}

}  // namespace
