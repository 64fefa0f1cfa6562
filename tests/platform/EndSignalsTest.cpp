// The signals that end the program: noted for a poll and taken in order, or at once after a
// restore; either way the handler that was there before comes back.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/EndSignals.h"

namespace {

volatile sig_atomic_t earlierGot = 0;
void Earlier(int sig) {
    earlierGot = sig;
}

int reportFd = -1;
void RestoreForTest() {
    (void)!write(reportFd, "r", 1);
}

void Install(int sig, void (*handler)(int)) {
    struct sigaction a {};
    a.sa_handler = handler;
    sigemptyset(&a.sa_mask);
    sigaction(sig, &a, nullptr);
}

TEST(EndSignalsTest, NotedSignalsWakeAPollAndTheEarlierHandlersComeBack) {
    Install(SIGUSR1, Earlier);
    Install(SIGUSR2, SIG_IGN);
    NoteSignals({SIGUSR1});
    NoteSignals({SIGUSR2});  // added to those already caught
    NoteSignals({SIGUSR1});  // caught twice: the first earlier handler is kept
    raise(SIGUSR2);
    raise(SIGUSR1);
    pollfd p{NotedSignalFd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 0), 1);
    EXPECT_EQ(TakeNotedSignal(), SIGUSR2);
    EXPECT_EQ(TakeNotedSignal(), SIGUSR1);
    EXPECT_EQ(TakeNotedSignal(), 0);
    EXPECT_EQ(earlierGot, 0);

    ReleaseSignals();
    raise(SIGUSR1);
    EXPECT_EQ(earlierGot, SIGUSR1);
    EXPECT_EQ(TakeNotedSignal(), 0);
    struct sigaction now {};
    sigaction(SIGUSR2, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    Install(SIGUSR1, SIG_DFL);
    Install(SIGUSR2, SIG_DFL);
}

TEST(EndSignalsTest, AtOnceTheRestoreRunsThenTheEarlierHandlerGetsTheSignal) {
    struct Case {
        bool earlierHandler;  // else the default action: the end
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            reportFd = report[1];
            if (c.earlierHandler) Install(SIGTERM, [](int) { _exit(7); });
            EndAtOnceOnSignals(EndSignals, RestoreForTest);
            raise(SIGTERM);
            _exit(0);  // not reached: the signal ends the child
        }
        close(report[1]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        char got = 0;
        EXPECT_EQ(read(report[0], &got, 1), 1);
        EXPECT_EQ(got, 'r');
        close(report[0]);
        if (c.earlierHandler) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 7);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
        }
    }
}

}  // namespace
