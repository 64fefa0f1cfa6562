/*
 * Runs a program on a pseudo-terminal and keeps its screen in a libvterm emulator, from which
 * cells are copied out as CP437 characters with VGA attributes. Start forks the child, Pump feeds
 * its output to the emulator, and CopyCells takes the picture that results. Keys, and the
 * emulator's own answers to the program, travel back through OnOutput to the same master
 * descriptor. A master_ of -1 means there is no terminal to read or write, and exited_ means the
 * process must not be waited for or signalled again.
 */
#include "platform/window/ChildTerminal.h"

#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Cp437.h"
#include "platform/Vga.h"
#include "platform/WriteAll.h"
#include "platform/raster/VgaRaster.h"

extern char** environ;

namespace {

// The environment of the child: ours, with the terminal it now runs in.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string_view v(*e);
        // LINES and COLUMNS of the outer terminal would override the size of the new one in many
        // programs, so the child must ask the terminal itself.
        if (v.starts_with("TERM=") || v.starts_with("COLORTERM=") || v.starts_with("LINES=") ||
            v.starts_with("COLUMNS="))
            continue;
        env.emplace_back(v);
    }
    env.emplace_back("TERM=xterm-256color");
    env.emplace_back("COLORTERM=truecolor");
    return env;
}

}  // namespace

// Squared RGB distance: an entry 10 off in red and 20 off in green counts 100 + 400 = 500. On a
// tie the lower index stays. A count of 8 keeps the answer within the background colours.
int NearestVgaColour(Byte r, Byte g, Byte b, int count) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        std::uint32_t c = VgaPalette[i];
        long dr = long((c >> 16) & 0xFF) - r, dg = long((c >> 8) & 0xFF) - g,
             db = long(c & 0xFF) - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

ChildTerminal::ChildTerminal() {
    vt_ = vterm_new(ScreenRows, ScreenCols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &ChildTerminal::OnOutput, this);
    VTermState* state = vterm_obtain_state(vt_);
    // Bold text in colours 0 to 7 takes the bright colour 8 higher, as VGA text shows it.
    vterm_state_set_bold_highbright(state, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.damage = &ChildTerminal::OnDamage;
    callbacks_.movecursor = &ChildTerminal::OnMoveCursor;
    callbacks_.settermprop = &ChildTerminal::OnTermProp;
    callbacks_.bell = &ChildTerminal::OnBell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    VTermColor fg, bg;
    vterm_color_rgb(&fg, 0xAA, 0xAA, 0xAA);
    vterm_color_rgb(&bg, 0, 0, 0);
    vterm_state_set_default_colors(state, &fg, &bg);
}

ChildTerminal::~ChildTerminal() {
    HangUp();
    vterm_free(vt_);
}

// Gives 0 once the program really runs, otherwise a DOS-style status. All strings and pointer
// arrays are built before the fork, because the child may not allocate; envp points into env,
// which must stay unchanged until then.
int ChildTerminal::Start(const std::string& path) {
    std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = path;
    char* argv[] = {arg0.data(), nullptr};

    // The child tells through this pipe why exec failed; it closes unread on success.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return 8;
    winsize size{};
    size.ws_row = ScreenRows;
    size.ws_col = ScreenCols;
    pid_t pid = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid < 0) {
        // Saved first, since the closes may overwrite errno.
        int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        master_ = -1;
        return err == ENOMEM || err == EAGAIN ? 8 : 5;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::close(report[0]);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        // Ignored signals and the signal mask survive exec, so the program would otherwise inherit
        // ours. The calls for SIGKILL and SIGSTOP just fail.
        for (int s = 1; s < NSIG; ++s) ::sigaction(s, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(path.c_str(), argv, envp.data());
        int err = errno;
        ssize_t ignored = ::write(report[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    pid_ = pid;
    ::close(report[1]);
    // Blocks until exec has happened or failed. Our copy of the write end has to be closed by now,
    // or the end of file that signals success would never come: 0 bytes read is success, a whole
    // int is the child's errno.
    int err = 0;
    ssize_t n;
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (n == static_cast<ssize_t>(sizeof err)) {
        Reap(true);
        ::close(master_);
        master_ = -1;
        return StartStatusOfErrno(err);
    }
    return 0;
}

// Once collected, the process number may belong to another process, hence the early return. A
// waitpid error also counts as ended, as there is nothing left to wait for; 0 means still running.
void ChildTerminal::Reap(bool block) {
    if (pid_ <= 0 || exited_) return;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid_, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == pid_ || r < 0) exited_ = true;
}

// Waits up to timeoutMs for output, then reads until nothing is left; this relies on the
// non-blocking mode set in Start. False means the program has ended or its terminal is closed.
bool ChildTerminal::Pump(int timeoutMs) {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    ::poll(&p, 1, timeoutMs);
    char buffer[8192];
    bool closed = false;
    for (;;) {
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        closed = n == 0 || (n < 0 && errno != EAGAIN);  // EIO: every holder of the slave left
        break;
    }
    vterm_screen_flush_damage(screen_);
    Reap(false);
    if (exited_ || closed) {
        if (!exited_) Reap(true);
        return false;
    }
    return true;
}

void ChildTerminal::CopyCells(ScreenImage& screen, int& cursorCol, int& cursorRow,
                              bool& cursorVisible) {
    VTermState* state = vterm_obtain_state(vt_);
    for (int row = 0; row < ScreenRows; ++row) {
        for (int col = 0; col < ScreenCols; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
            std::uint32_t u = cell.chars[0];
            // An empty cell has 0, and the right half of a wide character has a value beyond
            // Unicode: both become blanks. Combining marks after the first character are dropped.
            int ch = u == 0 || u > 0x10FFFF ? ' ' : cp437::FromUnicode(u);
            if (ch < 0) ch = '?';
            if (u != 0 && u < 32) ch = ' ';
            auto colour = [&](VTermColor c, bool isFg) {
                if (isFg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c))
                    return isFg ? 7 : 0;
                // ANSI numbers red 1 and blue 4, VGA the other way round. A background loses its
                // bright bit, so 12 becomes 4. Higher indexes and RGB colours go to the nearest
                // palette entry.
                if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) {
                    int v = AnsiOrder(c.indexed.idx);
                    return isFg ? v : (v & 7);
                }
                vterm_state_convert_color_to_rgb(state, &c);
                return NearestVgaColour(c.rgb.red, c.rgb.green, c.rgb.blue, isFg ? 16 : 8);
            };
            int f = colour(cell.fg, true), b = colour(cell.bg, false);
            // White 15 on blue 1 becomes 1 on 7.
            if (cell.attrs.reverse) {  // the text screen has only 8 background colours
                int was = f;
                f = b;
                b = was & 7;
            }
            // The background must stay below 8, as bit 7 is the blink: 7 on 1, blinking, gives
            // 0x10 | 0x07 | 0x80 = 0x97.
            Byte attr = static_cast<Byte>((b << 4) | f | (cell.attrs.blink ? 0x80 : 0));
            screen[CellOffset(col + 1, row + 1)] = static_cast<Byte>(ch);
            screen[CellOffset(col + 1, row + 1) + 1] = attr;
        }
    }
    VTermPos pos;
    vterm_state_get_cursorpos(state, &pos);
    // The emulator counts from 0, the text screen from 1; the limit comes first, so the result
    // never passes the last column or row.
    cursorCol = std::min(pos.col, ScreenCols - 1) + 1;
    cursorRow = std::min(pos.row, ScreenRows - 1) + 1;
    cursorVisible = cursorVisible_;
    changed_ = false;
}

void ChildTerminal::WriteToChild(const char* bytes, std::size_t len) {
    if (master_ >= 0) WriteAll(master_, bytes, len);  // a program that reads nothing loses keys
}

void ChildTerminal::SendText(const char* utf8) {
    WriteToChild(utf8, std::strlen(utf8));
}
// The emulator picks the byte sequence by the modes the program has set, and sends it through
// OnOutput; SendText goes past it unchanged.
void ChildTerminal::SendKey(VTermKey key, VTermModifier mod) {
    vterm_keyboard_key(vt_, key, mod);
}
void ChildTerminal::SendChar(std::uint32_t ch, VTermModifier mod) {
    vterm_keyboard_unichar(vt_, ch, mod);
}

void ChildTerminal::HangUp() {
    if (master_ >= 0) {
        ::close(master_);  // the program's session gets SIGHUP
        master_ = -1;
    }
    if (pid_ <= 0 || exited_) return;
    // A program that does not end on the hang-up is stopped after a while.
    for (int i = 0; i < 200 && !exited_; ++i) {
        // At most 200 rounds of 10 ms, about two seconds; SIGKILL cannot be ignored, so the
        // blocking wait after it is for a process already dying.
        Reap(false);
        if (!exited_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!exited_) {
        ::kill(pid_, SIGKILL);
        Reap(true);
    }
}

void ChildTerminal::Stop(int graceMs) {
    if (pid_ <= 0 || exited_) return;
    StopChild(pid_, graceMs);
    // Keeps a later HangUp from waiting for this process again; it then only closes the master,
    // which stays open here.
    exited_ = true;
}

// The callbacks run inside the emulator's calls and only note what happened; changed_ stays set
// until CopyCells clears it.
int ChildTerminal::OnDamage(VTermRect, void* self) {
    static_cast<ChildTerminal*>(self)->changed_ = true;
    return 1;
}
int ChildTerminal::OnMoveCursor(VTermPos, VTermPos, int visible, void* self) {
    auto* t = static_cast<ChildTerminal*>(self);
    t->cursorVisible_ = visible != 0;
    t->changed_ = true;
    return 1;
}
int ChildTerminal::OnTermProp(VTermProp prop, VTermValue* value, void* self) {
    auto* t = static_cast<ChildTerminal*>(self);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        t->cursorVisible_ = value->boolean != 0;
        t->changed_ = true;
    }
    return 1;
}
// Bells are only counted here, so several within one Pump are not lost.
int ChildTerminal::OnBell(void* self) {
    ++static_cast<ChildTerminal*>(self)->bells_;
    return 1;
}
void ChildTerminal::OnOutput(const char* bytes, std::size_t len, void* self) {
    static_cast<ChildTerminal*>(self)->WriteToChild(bytes, len);
}
