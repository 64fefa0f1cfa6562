#include "platform/LineConsole.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/Cp437.h"
#include "platform/EndSignals.h"
#include "platform/WriteAll.h"

namespace {

constexpr int EscapeWaitMs = 40;          // a key's escape sequence arrives in one burst
constexpr std::size_t MaxRawLine = 4096;  // bytes kept of a streamed line before it is cut

struct LineConsoleState {
    int in = 0;
    int out = 1;
    bool terminal = false;
    termios saved{};
    std::string pending;            // streamed bytes not yet given out as lines
    std::size_t lastLineBytes = 0;  // of the last, unfinished line in pending
    bool inputEnded = false;
};
LineConsoleState lc;
volatile std::sig_atomic_t rawActive = 0;

// Output that the terminal or the pipe no longer takes is lost; the conversation goes on.
void WriteOut(std::string_view bytes) {
    WriteAll(lc.out, bytes);
}

void RestoreTerminal() {
    if (rawActive) {
        ::tcsetattr(lc.in, TCSANOW, &lc.saved);
        rawActive = 0;
    }
}

void EnterRawMode() {
    termios raw = lc.saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawActive = 1;
    ::tcsetattr(lc.in, TCSADRAIN, &raw);
}

int TerminalWidth() {
    winsize ws{};
    if (::ioctl(lc.out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

// Draws the line again where it began: the cursor goes back to the start of the rows the
// old text took (a full last row leaves the cursor on it), and everything after is wiped.
void RedrawLine(std::size_t shownLength, const CountedString& line) {
    std::size_t width = static_cast<std::size_t>(TerminalWidth());
    std::size_t rowsUp = shownLength > 0 ? (shownLength - 1) / width : 0;
    std::string s;
    if (rowsUp > 0) s += "\x1b[" + std::to_string(rowsUp) + "A";
    s += "\r\x1b[J";
    s += cp437::ToUtf8(line);
    WriteOut(s);
}

// Waits up to ms for a byte; -1 at the end of the input or on an error, -2 on time-out.
int ReadByte(int timeoutMs) {
    for (;;) {
        if (timeoutMs >= 0) {
            pollfd p{lc.in, POLLIN, 0};
            int r = ::poll(&p, 1, timeoutMs);
            if (r < 0 && errno == EINTR) continue;
            if (r == 0) return -2;
        }
        unsigned char b = 0;
        ssize_t n = ::read(lc.in, &b, 1);
        if (n == 1) return b;
        if (n < 0 && errno == EINTR) continue;
        return -1;
    }
}

bool ReadTypedLine(CountedString& line) {
    EnterRawMode();
    LineEditor ed;
    for (;;) {
        int b = ReadByte(ed.Escape == 1 ? EscapeWaitMs : -1);
        if (b == -2) {
            std::size_t shown = ed.Line.size();
            FeedLineTimeout(ed);
            RedrawLine(shown, ed.Line);
            continue;
        }
        if (b < 0) {
            RestoreTerminal();
            return false;
        }
        std::size_t before = ed.Line.size();
        CountedString old = ed.Line;
        LineKey k = FeedLineByte(ed, static_cast<unsigned char>(b));
        if (k == LineKey::Interrupt) {
            WriteOut("^C\r\n");
            RestoreTerminal();
            std::exit(0);
        }
        if (ed.Line.size() >= before && ed.Line.compare(0, before, old) == 0)
            WriteOut(cp437::ToUtf8(std::string_view(ed.Line).substr(before)));
        else
            RedrawLine(before, ed.Line);
        if (k == LineKey::Enter) {
            WriteOut("\r\n");
            RestoreTerminal();
            line = ed.Line;
            return true;
        }
    }
}

bool ReadStreamLine(CountedString& line) {
    for (;;) {
        std::size_t eol = lc.pending.find('\n');
        if (eol != std::string::npos || (lc.inputEnded && !lc.pending.empty())) {
            std::string raw = lc.pending.substr(0, eol);
            lc.pending.erase(0, eol == std::string::npos ? std::string::npos : eol + 1);
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            line = cp437::FromUtf8(raw).substr(0, MaxCountedLength);
            return true;
        }
        if (lc.inputEnded) return false;
        char buf[4096];
        ssize_t n = ::read(lc.in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            lc.inputEnded = true;
            continue;
        }
        // A line that runs on and on is cut; its rest up to the line end is skipped.
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                lc.pending += '\n';
                lc.lastLineBytes = 0;
            } else if (lc.lastLineBytes < MaxRawLine) {
                lc.pending += buf[i];
                ++lc.lastLineBytes;
            }
        }
    }
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;  // not a lead byte: taken as a CP437 byte as it is
}

void Append(LineEditor& ed, std::string_view cp437) {
    for (char c : cp437)
        if (ed.Line.size() < MaxCountedLength) ed.Line += c;
}

void FlushUtf8(LineEditor& ed) {
    if (ed.Utf8.empty()) return;
    Append(ed, cp437::FromUtf8(ed.Utf8));
    ed.Utf8.clear();
}

}  // namespace

bool OpenLineConsole(int inFd, int outFd) {
    CloseLineConsole();
    lc = LineConsoleState{};
    lc.in = inFd;
    lc.out = outFd;
    lc.terminal = ::isatty(inFd) && ::isatty(outFd) && ::tcgetattr(inFd, &lc.saved) == 0;
    if (lc.terminal) {
        static bool hooked = false;
        if (!hooked) std::atexit(RestoreTerminal);
        hooked = true;
        EndAtOnceOnSignals(EndSignals, RestoreTerminal);
    }
    return lc.terminal;
}

bool LineConsoleIsTerminal() {
    return lc.terminal;
}

void ClearLineScreen() {
    if (lc.terminal) WriteOut("\x1b[H\x1b[2J");
}

void WriteLine(std::string_view cp437) {
    WriteOut(cp437::ToUtf8(cp437) + (lc.terminal ? "\r\n" : "\n"));
}

bool ReadLine(CountedString& line) {
    line.clear();
    return lc.terminal ? ReadTypedLine(line) : ReadStreamLine(line);
}

void CloseLineConsole() {
    RestoreTerminal();
    if (lc.terminal) ReleaseSignals();
}

LineKey FeedLineByte(LineEditor& ed, unsigned char b) {
    switch (ed.Escape) {
        case 1:
            if (b == '[') {
                ed.Escape = 2;
                return LineKey::Editing;
            }
            if (b == 'O') {
                ed.Escape = 3;
                return LineKey::Editing;
            }
            FeedLineTimeout(ed);  // Esc itself, then this byte as typed
            break;
        case 2:  // parameters up to the final byte of the sequence
            if (b >= 0x40 && b <= 0x7E) ed.Escape = 0;
            return LineKey::Editing;
        case 3:
            ed.Escape = 0;
            return LineKey::Editing;
        default:
            break;
    }

    if (!ed.Utf8.empty()) {
        if (IsContinuation(b)) {
            ed.Utf8 += static_cast<char>(b);
            if (ed.Utf8.size() == Utf8Length(static_cast<unsigned char>(ed.Utf8[0]))) FlushUtf8(ed);
            return LineKey::Editing;
        }
        FlushUtf8(ed);  // broken off: its bytes are CP437 as they are
    }

    if (b >= 0x80) {
        ed.Utf8 += static_cast<char>(b);
        if (Utf8Length(b) == 1) FlushUtf8(ed);
        return LineKey::Editing;
    }
    switch (b) {
        case '\r':
        case '\n':
            return LineKey::Enter;
        case 3:
            return LineKey::Interrupt;
        case 8:
        case 127:
            if (!ed.Line.empty()) ed.Line.pop_back();
            return LineKey::Editing;
        case 27:
            ed.Escape = 1;
            return LineKey::Editing;
        default:
            if (b >= 32) Append(ed, std::string(1, static_cast<char>(b)));
            return LineKey::Editing;
    }
}

void FeedLineTimeout(LineEditor& ed) {
    if (ed.Escape == 1) {
        ed.Line.clear();
        ed.Escape = 0;
    }
}
