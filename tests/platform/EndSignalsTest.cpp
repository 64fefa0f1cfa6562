// The signals that end the program: noted for a poll and taken in order, or at once after a
// restore; either way the handler that was there before comes back. A crash restores, then
// goes on to the handler of before.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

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

// How a crash ended a child: what its report pipe got, and its wait status.
struct CrashEnd {
    std::string report;
    int status = 0;
};

// Runs crash in a child after RestoreOnCrash, with before installed first (nullptr: the
// default action). The earlier handler reports "e" and whether it saw a fault ("f": from the
// kernel, with the fault's address), then ends the child with 7.
CrashEnd CrashInChild(int sig, void (*before)(int, siginfo_t*, void*), bool ignoredBefore,
                      void (*crash)(int)) {
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    pid_t child = fork();
    if (child == 0) {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        reportFd = report[1];
        struct sigaction a {};
        sigemptyset(&a.sa_mask);
        a.sa_handler = ignoredBefore ? SIG_IGN : SIG_DFL;  // the sanitizers' handlers go too
        if (before) {
            a.sa_sigaction = before;
            a.sa_flags = SA_SIGINFO;
        }
        for (int s : CrashSignals) sigaction(s, &a, nullptr);
        RestoreOnCrash(RestoreForTest);
        crash(sig);
        _exit(0);  // the crash was ignored
    }
    close(report[1]);
    CrashEnd end;
    EXPECT_EQ(waitpid(child, &end.status, 0), child);
    char buf[16];
    ssize_t n = 0;
    while ((n = read(report[0], buf, sizeof buf)) > 0)
        end.report.append(buf, static_cast<std::size_t>(n));
    close(report[0]);
    return end;
}

void EarlierCrashHandler(int, siginfo_t* info, void*) {
    (void)!write(reportFd, info->si_code > 0 ? "ef" : "e", info->si_code > 0 ? 2 : 1);
    _exit(7);
}

void Raise(int sig) {
    raise(sig);
}

// SIGSEGV from the kernel: a store to a page that takes none (not a null pointer, which the
// sanitizer build catches first).
void Fault(int) {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

TEST(EndSignalsTest, ACrashRestoresThenGoesToTheHandlerOfBefore) {
    for (int sig : CrashSignals) {
        SCOPED_TRACE(sig);
        // No handler before: the default action ends the child by the signal itself.
        CrashEnd end = CrashInChild(sig, nullptr, false, Raise);
        EXPECT_EQ(end.report, "r");
        ASSERT_TRUE(WIFSIGNALED(end.status));
        EXPECT_EQ(WTERMSIG(end.status), sig);
        // A handler before gets the signal after the restore.
        end = CrashInChild(sig, EarlierCrashHandler, false, Raise);
        EXPECT_EQ(end.report, "re");
        ASSERT_TRUE(WIFEXITED(end.status));
        EXPECT_EQ(WEXITSTATUS(end.status), 7);
    }
    // A real fault reaches the handler of before as the fault (a sanitizer's report needs
    // its address), and one that was ignored before still ends the program.
    CrashEnd end = CrashInChild(SIGSEGV, EarlierCrashHandler, false, Fault);
    EXPECT_EQ(end.report, "ref");
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 7);
    end = CrashInChild(SIGSEGV, nullptr, true, Fault);
    EXPECT_EQ(end.report, "r");
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGSEGV);
    // A signal sent that the program ignored before: still ignored, the terminal still ours.
    end = CrashInChild(SIGTRAP, nullptr, true, Raise);
    EXPECT_EQ(end.report, "");
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0);
}

}  // namespace
