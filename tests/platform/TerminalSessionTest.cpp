// The terminal backend in a pseudo-terminal, with this test as the terminal: the start-up
// query, kitty's keyboard flags pushed and popped around the alternate screen, keys and
// held Shift through the key queue, and the terminal modes given back at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/KeyQueue.h"
#include "platform/terminal/MakeTerminalBackend.h"
#include "platform/terminal/TerminalPalette.h"

namespace {

// Runs in the child on the pseudo-terminal: takes keys until 'q', writing to the report
// pipe what each poll gave ("k<byte>" for keys, "L"/"l" for left Shift held or not; with
// reportInput also "A" for Alt seen held and "a" for input noted since the last report); r
// runs a program on the terminal.
[[noreturn]] void RunTerminalSide(int report, bool reportInput) {
    std::unique_ptr<Backend> backend = MakeTerminalBackend();
    if (!backend) _exit(3);
    ScreenImage screen{};
    for (std::size_t i = 0; i < screen.size(); i += 2) screen[i] = 'x', screen[i + 1] = 0x1E;
    GraphicsState graphics{};
    backend->Present({&screen, &graphics, TextMode80x25, 1, 1, 6, 7, 0});
    auto start = std::chrono::steady_clock::now();
    bool leftShift = false;
    std::uint64_t inputMs = LastInputActivityMs();
    for (;;) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) _exit(4);
        backend->PollInput(100);
        std::string line;
        while (!KeyQueueEmpty()) line += "k" + std::to_string(PopKey()) + " ";
        if (backend->LeftShiftHeld() != leftShift) {
            leftShift = !leftShift;
            line += leftShift ? "L " : "l ";
        }
        if (reportInput && backend->AltHeld()) line += "A ";
        if (reportInput && LastInputActivityMs() != inputMs) {
            inputMs = LastInputActivityMs();
            line += "a ";
        }
        if (!line.empty()) (void)!write(report, line.data(), line.size());
        if (line.find("k114 ") != std::string::npos) backend->RunChild("/bin/true");
        if (line.find("k113 ") != std::string::npos) break;
    }
    backend->Shutdown();
    _exit(0);
}

struct Session {
    int master = -1;
    int report = -1;
    pid_t child = -1;
    std::string output;  // everything the backend wrote to the terminal
    std::string reports;

    explicit Session(bool reportInput = false) {
        int pipeFds[2];
        EXPECT_EQ(pipe(pipeFds), 0);
        winsize ws{};
        ws.ws_col = 90;
        ws.ws_row = 30;
        child = forkpty(&master, nullptr, nullptr, &ws);
        if (child == 0) {
            close(pipeFds[0]);
            setenv("TERM", "xterm-256color", 1);
            RunTerminalSide(pipeFds[1], reportInput);
        }
        close(pipeFds[1]);
        report = pipeFds[0];
    }
    ~Session() {
        if (master >= 0) close(master);
        if (report >= 0) close(report);
    }

    // Takes what the terminal side wrote and reported, waiting at most ms for it.
    void Pump(int ms) {
        pollfd p[2] = {{master, POLLIN, 0}, {report, POLLIN, 0}};
        if (poll(p, 2, ms) <= 0) return;
        char buf[8192];
        if (p[0].revents & POLLIN) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) output.append(buf, static_cast<std::size_t>(n));
        }
        if (p[1].revents & POLLIN) {
            ssize_t n = read(report, buf, sizeof buf);
            if (n > 0) reports.append(buf, static_cast<std::size_t>(n));
        }
    }
    // Waits until the terminal output, or the report, contains text (at most 5 s).
    bool WaitFor(const std::string& in, const std::string& text) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (in.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            Pump(20);
        }
        return true;
    }
    bool WaitForOutput(const std::string& text, std::size_t from = 0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (output.find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            Pump(20);
        }
        return true;
    }
    void Resize(int cols, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0);  // SIGWINCH to the terminal side
    }
    bool WaitForReport(const std::string& text) { return WaitFor(reports, text); }
    void Type(const std::string& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int Finish() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
            Pump(20);
        }
        for (int i = 0; i < 5; ++i) Pump(0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

TEST(TerminalSession, KittyFlagsGoOnAfterTheAlternateScreenAndOffBeforeLeavingIt) {
    Session s;
    termios before{};
    ASSERT_TRUE(s.WaitForOutput("\x1b[?u\x1b[c"));
    ASSERT_EQ(tcgetattr(s.master, &before), 0);
    EXPECT_FALSE(before.c_lflag & ICANON);  // raw while the page is shown
    EXPECT_FALSE(before.c_lflag & ISIG);    // Ctrl-C is a key
    s.Type("\x1b[?0u\x1b[?62;22c");
    ASSERT_TRUE(s.WaitForOutput("\x1b[>31u"));
    // Left Shift down, Shift+Right, a typed "ä", left Shift up, then q.
    s.Type("\x1b[57441;2u");
    ASSERT_TRUE(s.WaitForReport("L "));
    s.Type("\x1b[1;2C\x1b[228;;228u\x1b[57441;1:3u");
    ASSERT_TRUE(s.WaitForReport("l "));
    s.Type("\x1b[113;;113u");
    ASSERT_TRUE(s.WaitForReport("k113 "));
    EXPECT_EQ(s.Finish(), 0);
    EXPECT_NE(s.reports.find("k0 k77 "), std::string::npos);
    EXPECT_NE(s.reports.find("k132 "), std::string::npos);

    std::size_t enter = s.output.find("\x1b[?1049h");
    std::size_t push = s.output.find("\x1b[>31u");
    std::size_t pop = s.output.find("\x1b[<u");
    std::size_t leave = s.output.find("\x1b[?1049l");
    ASSERT_NE(enter, std::string::npos);
    ASSERT_NE(pop, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(enter, push);
    EXPECT_LT(push, pop);
    EXPECT_LT(pop, leave);
    EXPECT_EQ(s.output.find("\x1b[?1049h", leave), std::string::npos);

    termios after{};
    ASSERT_EQ(tcgetattr(s.master, &after), 0);
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
    EXPECT_TRUE(after.c_lflag & ISIG);
}

TEST(TerminalSession, WithoutKittyNoFlagsAreSentAndTheFallbacksHold) {
    Session s;
    ASSERT_TRUE(s.WaitForOutput("\x1b[?u\x1b[c"));
    s.Type("\x1b[?62;22c");                // device attributes only: no kitty protocol
    ASSERT_TRUE(s.WaitForOutput("xxxx"));  // the page is drawn
    s.Type("\x1b[1;2A");                   // Shift+Up holds left Shift
    ASSERT_TRUE(s.WaitForReport("L "));
    s.Type("\x1b[A");  // a plain arrow lets it go
    ASSERT_TRUE(s.WaitForReport("l "));
    s.Type("q");
    ASSERT_TRUE(s.WaitForReport("k113 "));
    EXPECT_EQ(s.Finish(), 0);
    // Shift is seen held before the arrow moves, and let go before the next arrow.
    EXPECT_NE(s.reports.find("L k0 k72 l k0 k72 "), std::string::npos) << s.reports;
    EXPECT_EQ(s.output.find("\x1b[>31u"), std::string::npos);
    EXPECT_EQ(s.output.find("\x1b[<u"), std::string::npos);
    EXPECT_NE(s.output.find("\x1b[?1049l"), std::string::npos);
}

// The terminal's 16 colours as it names them, here xterm's red among blacks.
std::string OwnColours() {
    std::string s;
    for (int i = 0; i < 16; ++i)
        s += "\x1b]4;" + std::to_string(i) + (i == 1 ? ";rgb:cdcd/0000/0000" : ";rgb:0/0/0") +
             "\x1b\\";
    return s;
}

TEST(TerminalSession, ATerminalThatNamesItsColoursShowsTheVgaOnesAndGetsItsOwnBack) {
    PaletteAnswers own;
    for (int i = 0; i < 16; ++i) own[i] = i == 1 ? "rgb:cdcd/0000/0000" : "rgb:0/0/0";
    const std::string restore = PaletteRestore(own);
    ASSERT_FALSE(restore.empty());
    // The terminal takes the VGA colours, or keeps its own and answers those again.
    for (bool takes : {true, false}) {
        SCOPED_TRACE(takes);
        Session s;
        ASSERT_TRUE(s.WaitForOutput(PaletteQuery() + "\x1b[?u\x1b[c"));
        EXPECT_EQ(s.output.find("\x1b]4;0;rgb:"), std::string::npos);  // nothing set unasked
        s.Type(OwnColours() + "\x1b[?62;22c");
        ASSERT_TRUE(s.WaitForOutput(PaletteSetVga() + PaletteQuery() + "\x1b[c"));
        std::size_t asked = s.output.size();
        s.Type((takes ? PaletteSetVga() : OwnColours()) + "\x1b[?62;22c");
        ASSERT_TRUE(s.WaitForOutput("xxxx"));
        std::size_t page = s.output.find("xxxx");
        s.Type("r");  // a program on the terminal in between
        ASSERT_TRUE(s.WaitForReport("k114 "));
        s.Type("q");
        ASSERT_TRUE(s.WaitForReport("k113 "));
        EXPECT_EQ(s.Finish(), 0);
        // Yellow on blue in the short form only where the VGA colours are in place.
        bool shortForm = s.output.find("\x1b[0;93;44m", asked) != std::string::npos;
        EXPECT_EQ(shortForm, takes);
        // The terminal's own colours go back for the program and at the end, and the VGA
        // ones come again after the program; a terminal that kept its own gets them at once.
        std::vector<std::size_t> back;
        for (std::size_t at = asked; (at = s.output.find(restore, at)) != std::string::npos; ++at)
            back.push_back(at);
        if (takes) {
            ASSERT_EQ(back.size(), 2u);
            std::size_t again = s.output.find(PaletteSetVga(), back[0]);
            EXPECT_GT(back[0], page);
            EXPECT_LT(again, back[1]);
            EXPECT_GT(back[1], s.output.find("\x1b[?1049l", again));  // with the leaving
        } else {
            ASSERT_EQ(back.size(), 1u);
            EXPECT_LT(back[0], page);
            EXPECT_EQ(s.output.find(PaletteSetVga(), asked), std::string::npos);
        }
    }
}

// While the terminal is too small for the page, its notice stands in for the page: what is
// typed meanwhile acts on nothing behind it (keys, Alt+key, F12, the mouse), yet counts as
// someone's input; once the terminal is large enough the page is back and keys act again.
TEST(TerminalSession, KeysTypedWhileTheNoticeHidesThePageReachNothing) {
    Session s(true);
    ASSERT_TRUE(s.WaitForOutput("\x1b[?u\x1b[c"));
    s.Type("\x1b[?62;22c");  // no kitty protocol
    ASSERT_TRUE(s.WaitForOutput("xxxx"));
    s.Resize(70, 20);
    ASSERT_TRUE(s.WaitForOutput("Das Terminal ist zu klein"));
    const std::size_t notice = s.output.find("Das Terminal ist zu klein");
    usleep(5000);  // each input below is noted at a moment of its own
    s.Type("a");
    ASSERT_TRUE(s.WaitForReport("a "));
    usleep(5000);
    // An arrow, Alt+x, F12, a Ctrl-C, a mouse press and a motion without a button.
    s.Type("\x1b[A\x1bx\x1b[24~\x03\x1b[<0;10;10M\x1b[<0;10;10m\x1b[<35;12;10M");
    for (int i = 0; i < 15; ++i) s.Pump(20);
    s.Resize(90, 30);
    ASSERT_TRUE(s.WaitForOutput("xxxx", notice));
    s.Type("\x1b[<35;12;11M");  // the mouse moved over the page: input without a key
    for (int i = 0; i < 10; ++i) s.Pump(20);
    const std::string beforeKeys = s.reports;
    s.Type("b");
    ASSERT_TRUE(s.WaitForReport("k98 "));
    s.Type("q");
    ASSERT_TRUE(s.WaitForReport("k113 "));
    EXPECT_EQ(s.Finish(), 0);
    EXPECT_EQ(beforeKeys.find('k'), std::string::npos) << beforeKeys;
    EXPECT_EQ(beforeKeys.find('A'), std::string::npos) << beforeKeys;
    EXPECT_GE(std::count(beforeKeys.begin(), beforeKeys.end(), 'a'), 3) << beforeKeys;
}

TEST(TerminalSession, NoTerminalNoBackend) {
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        _exit(MakeTerminalBackend() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
