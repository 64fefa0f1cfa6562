// The line console: lines from a stream, the editing of a typed line, and a typed line on
// a pseudo-terminal whose modes come back afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/Cp437.h"
#include "platform/LineConsole.h"
#include "tests/chatter/LineStreams.h"

namespace {

std::vector<std::string> LinesOf(const std::string& input) {
    LineStreams io(input);
    std::vector<std::string> lines;
    for (CountedString l; ReadLine(l);) lines.push_back(l);
    return lines;
}

TEST(LineConsoleStream, LinesComeConvertedToCp437AndCut) {
    EXPECT_EQ(LinesOf("ICH WEIß\r\nMÜDE\n\nlast"), (std::vector<std::string>{"ICH WEI\xe1",
                                                                             "M\x9a"
                                                                             "DE",
                                                                             "", "last"}));
    EXPECT_EQ(LinesOf(""), std::vector<std::string>{});
    EXPECT_EQ(LinesOf("\n"), std::vector<std::string>{""});
    // CP437 bytes that are not UTF-8 stay as they are; a character without a CP437 form
    // becomes a question mark.
    EXPECT_EQ(LinesOf("\x9a\xe1 \xe2\x82\xac\n"), std::vector<std::string>{"\x9a\xe1 ?"});
    // A long line keeps its first 255 characters; the rest does not make another line.
    std::vector<std::string> cut = LinesOf(std::string(20000, 'A') + "\nJA\n");
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0], std::string(255, 'A'));
    EXPECT_EQ(cut[1], "JA");
    EXPECT_EQ(LinesOf(std::string(300, '\xc3')).at(0).size(), 255u);
}

TEST(LineConsoleStream, WritesUtf8LinesAndNeverAControlByte) {
    LineStreams io("");
    EXPECT_FALSE(LineConsoleIsTerminal());
    ClearLineScreen();  // nothing on a stream
    WriteLine(
        "M\x9a"
        "DE");
    WriteLine(std::string("A\x01\x07\x0a\x0d\x1b[2JB\x7f\x00", 12));
    EXPECT_EQ(io.Output(), "MÜDE\nA☺•◙♪←[2JB⌂ \n");
}

struct EditCase {
    const char* typed;  // -1 marks the wait after an Esc running out
    std::string line;
    LineKey last;
};

LineKey Feed(LineEditor& ed, const std::string& bytes) {
    LineKey k = LineKey::Editing;
    for (char c : bytes) k = FeedLineByte(ed, static_cast<unsigned char>(c));
    return k;
}

TEST(LineEditor, EditsTheTypedLine) {
    const EditCase cases[] = {
        {"abc\r", "abc", LineKey::Enter},
        {"abc\n", "abc", LineKey::Enter},
        {"abc\x7f\x08"
         "d\r",
         "ad", LineKey::Enter},
        {"\x7f"
         "a",
         "a", LineKey::Editing},
        {"ab\x1bx\r", "x", LineKey::Enter},        // Esc, then x typed
        {"ab\x1b[Dc\r", "abc", LineKey::Enter},    // cursor left: ignored
        {"ab\x1b[15~c\r", "abc", LineKey::Enter},  // F5
        {"ab\x1bOPc\r", "abc", LineKey::Enter},    // F1
        {"a\x01\t\x04\x1a"
         "b",
         "ab", LineKey::Editing},                                        // other control bytes
        {"\xc3\x9c\xc3\x9f\xc3\xa4", "\x9a\xe1\x84", LineKey::Editing},  // Ü ß ä
        {"\xe2\x94\x80\xe2\x82\xac", "\xc4?", LineKey::Editing},         // ─ and the euro
        {"\xc3x", "\xc3x", LineKey::Editing},  // a broken sequence: its byte as it is
        {"\xff\x80", "\xff\x80", LineKey::Editing},
        {"\xc3\r", "\xc3", LineKey::Enter},
        {"\xc3\x9c\x7f", "", LineKey::Editing},  // Backspace takes the whole Ü
        {"ab\x03", "ab", LineKey::Interrupt},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(cp437::ToUtf8(c.typed));
        LineEditor ed;
        EXPECT_EQ(Feed(ed, c.typed), c.last);
        EXPECT_EQ(ed.Line, c.line);
    }
}

TEST(LineEditor, ALoneEscClearsTheLine) {
    LineEditor ed;
    Feed(ed, "abc\x1b");
    EXPECT_EQ(ed.Line, "abc");  // a key's sequence might still follow
    FeedLineTimeout(ed);
    EXPECT_EQ(ed.Line, "");
    Feed(ed, "d");
    FeedLineTimeout(ed);  // no Esc waiting: nothing happens
    EXPECT_EQ(ed.Line, "d");
}

TEST(LineEditor, TakesAt255Characters) {
    LineEditor ed;
    Feed(ed, std::string(254, 'x') + "\xc3\x9c\xc3\x9c" + "yz");
    EXPECT_EQ(ed.Line, std::string(254, 'x') + "\x9a");
    Feed(ed,
         "\x7f"
         "a");
    EXPECT_EQ(ed.Line.size(), 255u);
    EXPECT_EQ(ed.Line.back(), 'a');
}

// A pseudo-terminal: the line console reads from its slave side, the test types into and
// reads the echo from its master side.
class Pty {
  public:
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    int Master() const { return master_; }
    int Slave() const { return slave_; }
    bool Raw() const {
        termios t{};
        return ::tcgetattr(slave_, &t) == 0 && !(t.c_lflag & ICANON);
    }
    std::string ReadAll() {
        std::string all;
        char buf[4096];
        int flags = ::fcntl(master_, F_GETFL);
        ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) all.append(buf, n);
        ::fcntl(master_, F_SETFL, flags);
        return all;
    }

  private:
    int master_ = -1, slave_ = -1;
};

TEST(LineConsoleTerminal, ReadsATypedLineWithEchoAndGivesTheModesBack) {
    Pty pty;
    ASSERT_GE(pty.Slave(), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &before), 0);
    before.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the output exactly as written
    ASSERT_EQ(::tcsetattr(pty.Slave(), TCSANOW, &before), 0);
    ASSERT_TRUE(OpenLineConsole(pty.Slave(), pty.Slave()));
    ClearLineScreen();
    WriteLine("GR\x9a\xe1 \x01");

    CountedString line;
    bool got = false;
    std::thread reader([&] { got = ReadLine(line); });
    // Typed only once the line is being read (the bound only keeps a fault from hanging).
    for (int i = 0; i < 10000 && !pty.Raw(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(pty.Raw());
    std::string typed = "ich \x01weiXX\x7f\x7f\xc3\x9f\r";
    ASSERT_EQ(::write(pty.Master(), typed.data(), typed.size()),
              static_cast<ssize_t>(typed.size()));
    reader.join();
    CloseLineConsole();

    EXPECT_TRUE(got);
    EXPECT_EQ(line, "ich wei\xe1");
    std::string shown = pty.ReadAll();
    EXPECT_EQ(shown.rfind("\x1b[H\x1b[2JGRÜß ☺\r\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("ich weiXX"), std::string::npos);
    EXPECT_NE(shown.find("weiß\r\n"), std::string::npos);  // drawn again after Backspace
    EXPECT_EQ(shown.find('\x01'), std::string::npos);      // the typed control byte not echoed

    termios after{};
    ASSERT_EQ(::tcgetattr(pty.Slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

}  // namespace
