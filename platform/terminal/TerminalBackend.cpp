// The backend of a person at a terminal: the page centred on the alternate screen in raw
// mode, keys decoded from the terminal's sequences, pictures through libchafa, the speaker
// through SDL audio, and programs of page commands on the terminal itself.
#include <linux/keyboard.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/Dos.h"
#include "platform/EndSignals.h"
#include "platform/InputEvents.h"
#include "platform/KeyQueue.h"
#include "platform/Modules.h"
#include "platform/Process.h"
#include "platform/SpeakerOnDemand.h"
#include "platform/StderrLine.h"
#include "platform/WriteAll.h"
#include "platform/pictures/TerminalPicture.h"
#include "platform/terminal/InputSilence.h"
#include "platform/terminal/MakeTerminalBackend.h"
#include "platform/terminal/RemoteSession.h"
#include "platform/terminal/TerminalClipboard.h"
#include "platform/terminal/TerminalFrame.h"
#include "platform/terminal/TerminalKeys.h"
#include "platform/terminal/TerminalPalette.h"
#include "platform/terminal/TerminalSignals.h"

namespace {

constexpr int StartupAnswerWaitMs = 300;
// The clipboard: the terminal's answers, and a user who is asked by the terminal first.
constexpr int ClipboardAnswerWaitMs = 1000;
constexpr int ClipboardUserWaitMs = 20000;
constexpr int LinuxShiftLookMs = 50;
constexpr std::uint64_t QuietCloseSpareMs = 100;
constexpr unsigned KittyFlags = 31;

ColourDepth DetectColourDepth() {
    const char* colorterm = std::getenv("COLORTERM");
    if (colorterm &&
        (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return ColourDepth::Truecolor;
    const char* term = std::getenv("TERM");
    if (term && (std::strstr(term, "-direct") || std::strcmp(term, "xterm-kitty") == 0))
        return ColourDepth::Truecolor;
    if (term && std::strstr(term, "256color")) return ColourDepth::Colours256;
    return ColourDepth::Colours16;
}

// The Linux console tells the shift state of its keyboard.
bool ReadLinuxShiftState(int fd, unsigned& state) {
    char arg = 6;
    if (ioctl(fd, TIOCLINUX, &arg) != 0) return false;
    state = static_cast<unsigned char>(arg);
    return true;
}

class TerminalBackend;
TerminalBackend* activeTerminal = nullptr;

// The kernel lets a poll sleep longer than asked by a thousandth of its timeout (10 ms of a
// 10 s timer page): a long wait goes in pieces of at most a second, each against the clock,
// so that only the last piece is late, by a millisecond at most.
int LongWaitPiece(std::uint64_t ms) {
    return static_cast<int>(std::min<std::uint64_t>(ms, 1000));
}

class TerminalBackend : public Backend {
  public:
    bool Start();
    ~TerminalBackend() override {
        Shutdown();
        if (pictures_ && pictureTerm_) pictures_->Release(pictureTerm_);
        if (signalsNoted_) ReleaseSignals();  // the handlers of before are back
    }

    void Present(const DisplayState& state) override;
    void PollInput(int timeoutMs) override;
    bool AltVisible() override { return decoder_.term.kittyKeys || linuxConsole_; }
    bool AltHeld() override;
    bool LeftShiftHeld() override;
    bool RightShiftHeld() override;
    void PollHeldKeys() override;
    void Bell() override { WriteAll(out_, "\a"); }
    void SetTone(unsigned divisor) override {
        if (speaker_) speaker_->SetTone(divisor);
    }
    void PrepareSpeaker() override {
        if (speaker_) speaker_->Prepare();
    }
    std::uint64_t NowMs() override {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start_)
                                              .count());
    }
    void SleepMs(unsigned ms) override;
    bool TextModeAccepted() override { return !tooSmall_; }
    int RunChild(const std::string& utf8Path) override;
    void Shutdown() override;

    bool DrawsOnTerminalOf(int fd) const override {
        struct stat mine {
        }, theirs{};
        return isatty(fd) && fstat(out_, &mine) == 0 && fstat(fd, &theirs) == 0 &&
               mine.st_rdev == theirs.st_rdev;
    }

    void RestoreAtExit() { Shutdown(); }
    bool GaveUp() const { return gaveUp_; }
    void SetClipboardText(const std::string& utf8) override;
    bool ClipboardText(std::string& utf8) override;
    bool ClipboardReadAsks() override { return true; }

  private:
    void EnterScreen();
    std::string LeaveSequence() const;
    void LeaveScreen();
    void QueryTerminal();
    void AskTerminal(const std::string& queries, KeyOutput& early);
    void WaitForAnswers(KeyOutput& early, int waitMs, const std::function<bool()>& done,
                        bool handleSignals = false);
    void TakePalette(KeyOutput& early);
    bool WaitForRoom();
    bool gaveUp_ = false;  // the user ended the wait for a larger terminal
    bool signalsNoted_ = false;
    void ReadSize();
    void Show();
    void ShowPicture(std::string& out);
    void HandleSignals();
    // One wait for the terminal: polls its input (and, withSignals, the noted signals) for
    // up to waitMs, reads what came and decodes it into keys.
    struct InputSeen {
        bool signals = false;  // noted signals wait to be taken
        bool hungUp = false;   // the terminal is gone
    };
    InputSeen ReadAndDecode(int waitMs, bool withSignals, KeyOutput& keys);
    void Deliver(const KeyOutput& keys);
    void DeliverEvent(InputEvent e);
    [[noreturn]] void EndAtOnce();

    int in_ = STDIN_FILENO, out_ = STDOUT_FILENO;
    termios original_{}, raw_{};
    bool active_ = false;  // raw mode and the alternate screen are ours
    bool linuxConsole_ = false;
    // The terminal shows the VGA colours we set; its own are given back on the way out.
    bool paletteOwned_ = false;
    PaletteAnswers originalPalette_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

    KeyDecoder decoder_;
    bool looking_ = false;  // a look at the held keys, not a poll for the next key
    // A change of a held key taken by a poll that does not wait wakes the next wait.
    bool changeWakes_ = false;
    std::uint64_t lastEmptyPollMs_ = ~std::uint64_t{0};
    FrameWriter frame_;
    int cols_ = 80, rows_ = 25;
    bool tooSmall_ = false, noticeShown_ = false;

    // The last state presented, kept to redraw after a resize or a child program.
    bool presented_ = false;
    ScreenImage screen_{};
    CursorState cursor_{};
    int mode_ = TextMode80x25;
    const GraphicsState* graphics_ = nullptr;
    std::uint64_t graphicsVersion_ = 0;

    // The picture on the terminal.
    // The picture module, loaded for the first picture (nullptr before, and where it is
    // missing), and the terminal's description as it knows it.
    bool LoadPictures();
    const PictureProcedures* pictures_ = nullptr;
    bool picturesTried_ = false;
    std::string picturesMissing_;
    ChafaTermInfo* pictureTerm_ = nullptr;
    PictureForm pictureForm_ = PictureForm::Symbols;
    bool pictureShown_ = false;
    std::uint64_t pictureVersion_ = 0;
    std::unique_ptr<GraphicsState> pictureFrame_;  // made at the first picture (300 kB)
    int cellWidth_ = 8, cellHeight_ = 16;

    std::unique_ptr<SpeakerOnDemand> speaker_;
};

void RestoreActiveTerminal() {
    if (activeTerminal) activeTerminal->RestoreAtExit();
}

bool TerminalBackend::Start() {
    if (tcgetattr(in_, &original_) != 0) return false;
    raw_ = original_;
    raw_.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // No ISIG: Ctrl-C is a key, and the console decides what it means.
    raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_.c_cflag |= CS8;
    raw_.c_cc[VMIN] = 1;
    raw_.c_cc[VTIME] = 0;

    unsigned shiftState = 0;
    linuxConsole_ = ReadLinuxShiftState(in_, shiftState);
    frame_.depth = DetectColourDepth();
    frame_.linuxCursor = linuxConsole_;
    ReadSize();
    // Over SSH the host's speaker would play to the room the host stands in, not to the
    // viewer: melodies stay silent there (the bell still goes to the viewer's terminal).
    if (!IsSshSessionTerminal(out_)) speaker_ = std::make_unique<SpeakerOnDemand>();

    ArmTerminalRestore(out_, original_);
    NoteSignals(EndSignals);
    NoteSignals({SIGWINCH});
    signalsNoted_ = true;
    activeTerminal = this;
    SetExitRestore(RestoreActiveTerminal);
    EnterScreen();
    if (!linuxConsole_) QueryTerminal();
    decoder_.term.exactElsewhere = linuxConsole_;
    // The environment may not tell a terminal that draws sixels (xterm as a VT340); its
    // answer to the device attributes query does.
    if (decoder_.term.kittyKeys) {
        WriteAll(out_, "\x1b[>" + std::to_string(KittyFlags) + "u");
        SetTerminalResetString(LeaveSequence());
    }
    return WaitForRoom();
}

// A terminal too small for the page at the start (80x24 is a common default): the notice
// stays on the screen until the terminal has grown, as it does while the program runs, or
// until the user gives up with Esc or Ctrl-C (not in a kiosk); the reason then goes to
// stderr. SIGTERM, SIGHUP and a hang-up end the program as they do later (exit code 0).
bool TerminalBackend::WaitForRoom() {
    int shownCols = 0, shownRows = 0;
    while (tooSmall_) {
        if (cols_ != shownCols || rows_ != shownRows) {
            WriteAll(out_,
                     "\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1H" + SmallTerminalNotice(cols_, rows_) +
                         "\r\n" +
                         CutToWidth(VisitorsOnly() ? SmallTerminalKioskHint : SmallTerminalWaitHint,
                                    cols_));
            shownCols = cols_, shownRows = rows_;
        }
        KeyOutput keys;
        const InputSeen seen = ReadAndDecode(MsUntilDecodeTimeout(decoder_, NowMs()), true, keys);
        // Ended from outside (the service stops, the connection closes): as in the run,
        // with nothing to keep yet. SIGINT is Ctrl-Break, which a kiosk's visitor has too.
        bool endedFromOutside = seen.hungUp, giveUp = false;
        if (seen.signals) {
            while (int sig = TakeNotedSignal()) {
                if (sig == SIGWINCH) ReadSize();
                if (sig == SIGTERM || sig == SIGHUP || sig == SIGQUIT) endedFromOutside = true;
                if (sig == SIGINT && !VisitorsOnly()) giveUp = true;
            }
        }
        if (endedFromOutside) {
            LeaveScreen();
            EndAtOnce();
        }
        while (DecoderHasWaitingInput(decoder_)) DecodeInput(decoder_, {}, NowMs(), keys);
        DecodeTimeout(decoder_, NowMs(), keys);
        for (std::size_t i = 0; i < keys.keys.size(); ++i) {
            Byte k = static_cast<Byte>(keys.keys[i]);
            if (k == 0)
                ++i;  // an extended key: its scan code is no key of its own
            else if ((k == KeyEsc || k == 3) && !VisitorsOnly())
                giveUp = true;  // a kiosk's visitor cannot end it so
        }
        if (keys.ctrlBreaks > 0 && !VisitorsOnly()) giveUp = true;
        if (giveUp) {
            std::string notice = SmallTerminalNotice(cols_, rows_);
            LeaveScreen();
            WriteStderrLine(notice);
            gaveUp_ = true;
            return false;
        }
    }
    InvalidateFrame(frame_);  // the first frame clears the notice away
    return true;
}

void TerminalBackend::EnterScreen() {
    tcsetattr(in_, TCSANOW, &raw_);
    // Alternate screen, no automatic wrap at the right edge, cursor hidden until drawn; the
    // mouse reported while a button is held, in SGR form; pastes marked as such.
    std::string enter = "\x1b[?1049h\x1b[?7l\x1b[?25l";
    enter += MouseAndPasteOn;
    if (decoder_.term.kittyKeys) enter += "\x1b[>" + std::to_string(KittyFlags) + "u";
    if (paletteOwned_) enter += PaletteSetVga();
    WriteAll(out_, enter);
    active_ = true;
    SetTerminalResetString(LeaveSequence());
    SetTerminalRestoreActive(true);
}

std::string TerminalBackend::LeaveSequence() const {
    std::string s(MouseAndPasteOff);
    if (decoder_.term.kittyKeys)
        s += "\x1b[<u";  // pop our flags while still on the alternate screen
    if (pictureForm_ == PictureForm::Kitty) s += KittyDeleteImages;
    s += "\x1b[0m\x1b[H\x1b[2J\x1b[?25h";
    s += linuxConsole_ ? "\x1b[?0c" : "\x1b[0 q";
    s += "\x1b[?7h\x1b[?1049l";
    // Last: the screen and the modes come back first, whatever happens to the rest.
    if (paletteOwned_) s += PaletteRestore(originalPalette_);
    return s;
}

void TerminalBackend::LeaveScreen() {
    if (!active_) return;
    SetTerminalRestoreActive(false);
    WriteAll(out_, LeaveSequence());
    tcsetattr(in_, TCSADRAIN, &original_);
    active_ = false;
}

void TerminalBackend::Shutdown() {
    if (speaker_) speaker_->SetTone(0);
    bool wasActive = active_;
    LeaveScreen();
    // A program that ends because the page does not fit says why where it can be read.
    if (wasActive && tooSmall_) WriteAll(out_, SmallTerminalNotice(cols_, rows_) + "\r\n");
    if (activeTerminal == this) activeTerminal = nullptr;
}

// The start-up questions: kitty's keyboard flags and the palette's colours, where the
// terminal has them, answer before the device attributes, which every terminal answers.
void TerminalBackend::QueryTerminal() {
    KeyOutput early;
    const char* term = std::getenv("TERM");
    bool linuxTerm = term && std::strncmp(term, "linux", 5) == 0;  // prints unknown strings
    AskTerminal((linuxTerm ? std::string() : PaletteQuery()) + "\x1b[?u", early);
    decoder_.term.kittyKeys = decoder_.answers.kittyAnswered;
    if (decoder_.answers.deviceAttributesAnswered && AllAnswered(decoder_.answers.paletteAnswers))
        TakePalette(early);
    Deliver(early);  // whatever was typed meanwhile
}

void TerminalBackend::AskTerminal(const std::string& queries, KeyOutput& early) {
    decoder_.answers.deviceAttributesAnswered = false;
    WriteAll(out_, queries + "\x1b[c");
    WaitForAnswers(early, StartupAnswerWaitMs,
                   [&] { return decoder_.answers.deviceAttributesAnswered; });
}

// Decodes what the terminal sends until done() or waitMs; keys typed meanwhile go to early.
// Signals are taken while the program runs (handleSignals), not at the start.
void TerminalBackend::WaitForAnswers(KeyOutput& early, int waitMs,
                                     const std::function<bool()>& done, bool handleSignals) {
    std::uint64_t until = NowMs() + static_cast<std::uint64_t>(waitMs);
    while (!done()) {
        std::uint64_t now = NowMs();
        if (now >= until) break;
        const InputSeen seen = ReadAndDecode(static_cast<int>(until - now), handleSignals, early);
        if (seen.signals) HandleSignals();
        if (seen.hungUp) break;
        while (DecoderHasWaitingInput(decoder_)) DecodeInput(decoder_, {}, NowMs(), early);
    }
}

// Asks the terminal for its clipboard. The device attributes after the question tell when
// its prompt answers are all in (xterm with allowWindowOps and tmux with set-clipboard
// answer at once, xterm may put the attributes inside its answer); kitty first asks its user
// and answers afterwards, with text or with nothing. An answer after the wait is dropped.
bool TerminalBackend::ClipboardText(std::string& utf8) {
    utf8.clear();
    if (!active_) return false;
    KeyOutput early;
    decoder_.keysUnread = true;  // the keys typed meanwhile are read after the paste
    decoder_.answers.clipboardAnswered = false;
    decoder_.answers.deviceAttributesAnswered = false;
    WriteAll(out_, std::string(Osc52Query) + "\x1b[c");
    WaitForAnswers(
        early, ClipboardAnswerWaitMs,
        [&] {
            return decoder_.answers.clipboardAnswered ||
                   (decoder_.answers.deviceAttributesAnswered &&
                    !decoder_.input.clipboardAnswerOpen);
        },
        true);
    const char* term = std::getenv("TERM");
    bool asksUser = term && std::strcmp(term, "xterm-kitty") == 0;
    if (!decoder_.answers.clipboardAnswered && decoder_.answers.deviceAttributesAnswered &&
        asksUser)
        WaitForAnswers(
            early, ClipboardUserWaitMs,
            [&] { return decoder_.answers.clipboardAnswered || !early.keys.empty(); }, true);
    Deliver(early);
    bool got = decoder_.answers.clipboardAnswered && decoder_.answers.clipboardHasText;
    if (got) utf8.swap(decoder_.answers.clipboardText);
    decoder_.answers.clipboardAnswered = decoder_.answers.clipboardHasText = false;
    decoder_.answers.clipboardText.clear();
    return got;
}

// A terminal that names its colours gets the VGA ones, and is asked again to be sure; one
// that keeps its own (or stops answering) has them back at once and gets 24-bit colours.
void TerminalBackend::TakePalette(KeyOutput& early) {
    originalPalette_ = decoder_.answers.paletteAnswers;
    decoder_.answers.paletteAnswers = {};
    paletteOwned_ = true;  // from here on every way out gives the colours back
    SetTerminalResetString(LeaveSequence());
    AskTerminal(PaletteSetVga() + PaletteQuery(), early);
    if (!decoder_.answers.deviceAttributesAnswered || !ShowsVga(decoder_.answers.paletteAnswers)) {
        WriteAll(out_, PaletteRestore(originalPalette_));
        paletteOwned_ = false;
        SetTerminalResetString(LeaveSequence());
    }
    frame_.vgaPalette = paletteOwned_;
}

void TerminalBackend::ReadSize() {
    winsize ws{};
    if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols_ = ws.ws_col;
        rows_ = ws.ws_row;
        if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
            cellWidth_ = std::max(1, ws.ws_xpixel / ws.ws_col);
            cellHeight_ = std::max(1, ws.ws_ypixel / ws.ws_row);
        }
    }
    tooSmall_ = cols_ < ScreenCols || rows_ < ScreenRows;
    frame_.termCols = cols_;
    frame_.termRows = rows_;
    frame_.originCol = std::max(1, (cols_ - ScreenCols) / 2 + 1);
    frame_.originRow = std::max(1, (rows_ - ScreenRows) / 2 + 1);
}

void TerminalBackend::Present(const DisplayState& state) {
    screen_ = *state.Screen;
    cursor_ = {state.CursorCol, state.CursorRow, state.CursorStart, state.CursorEnd};
    mode_ = state.VideoMode;
    graphics_ = state.Graphics;
    graphicsVersion_ = state.GraphicsVersion;
    presented_ = true;
    Show();
}

void TerminalBackend::Show() {
    if (!active_ || !presented_) return;
    std::string out;
    if (tooSmall_) {
        if (noticeShown_) return;
        out = "\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1H" + SmallTerminalNotice(cols_, rows_);
        if (pictureForm_ == PictureForm::Kitty) out = KittyDeleteImages + out;
        noticeShown_ = true;
        pictureShown_ = false;
        InvalidateFrame(frame_);
        WriteAll(out_, out);
        return;
    }
    noticeShown_ = false;
    if (mode_ == GraphicsMode640x480 && graphics_) {
        ShowPicture(out);
    } else {
        if (pictureShown_) {
            // Back to text: the picture goes and the page is written anew.
            if (pictureForm_ == PictureForm::Kitty) out += KittyDeleteImages;
            pictureShown_ = false;
            InvalidateFrame(frame_);
        }
        out += RenderFrame(frame_, screen_, cursor_);
    }
    if (!out.empty()) WriteAll(out_, out);
}

// The first picture loads the module and learns how this terminal takes pictures: from its
// description in the environment, and from its answer to the device attributes question
// at the start (xterm as a VT340 draws sixels without saying so in the environment).
bool TerminalBackend::LoadPictures() {
    if (picturesTried_) return pictures_ != nullptr;
    picturesTried_ = true;
    auto* entry = ModuleFunction<PictureProceduresEntry>(PicturesModule, PictureProceduresName,
                                                         picturesMissing_);
    if (!entry) return false;
    pictures_ = entry();
    pictureTerm_ = pictures_->Detect(nullptr, pictureForm_);
    if (decoder_.answers.sixelAnnounced && pictureForm_ == PictureForm::Symbols)
        pictureForm_ = PictureForm::Sixel;
    SetTerminalResetString(LeaveSequence());  // kitty's images go on the way out
    return true;
}

void TerminalBackend::ShowPicture(std::string& out) {
    if (pictureShown_ && graphicsVersion_ == pictureVersion_) return;
    pictureVersion_ = graphicsVersion_;
    // Whoever looks at the frame counts as changing it; draw again only when it did.
    if (pictureShown_ && std::memcmp(pictureFrame_.get(), graphics_, sizeof(GraphicsState)) == 0)
        return;
    if (!pictureFrame_) pictureFrame_ = std::make_unique<GraphicsState>();
    *pictureFrame_ = *graphics_;
    PictureArea area{ScreenCols, ScreenRows, cellWidth_, cellHeight_};
    // Without the module the picture's place says why it stays empty.
    std::string picture = LoadPictures() ? pictures_->Render(*graphics_, pictureForm_, frame_.depth,
                                                             pictureTerm_, area)
                                         : "(kein Bild: " + picturesMissing_ + ")";
    if (pictureForm_ == PictureForm::Kitty) out += KittyDeleteImages;
    out += "\x1b[0m\x1b[2J\x1b[?25l";
    auto moveTo = [&](int row) {
        out += "\x1b[" + std::to_string(frame_.originRow + row) + ";" +
               std::to_string(frame_.originCol) + "H";
    };
    if (pictureForm_ == PictureForm::Symbols) {
        std::size_t from = 0;
        for (int row = 0; row < ScreenRows && from <= picture.size(); ++row) {
            std::size_t end = picture.find('\n', from);
            if (end == std::string::npos) end = picture.size();
            moveTo(row);
            out.append(picture, from, end - from);
            from = end + 1;
        }
    } else {
        moveTo(0);
        out += picture;
    }
    out += "\x1b[0m";
    pictureShown_ = true;
    InvalidateFrame(frame_);
    frame_.cursorVisible = 0;
}

void TerminalBackend::Deliver(const KeyOutput& keys) {
    // Nobody sees the page behind the notice of a too small terminal: what is typed there
    // must not act on it unseen (a show's keys, the editor's commands, Ctrl-Break). A
    // show's timers go on; the viewer sees the page they have reached once the terminal
    // is large enough again.
    if (tooSmall_) {
        ForgetKeyLooks(decoder_);
        return;
    }
    std::size_t next = 0;
    const std::string& k = keys.keys;
    for (std::size_t i = 0; i < k.size(); ++i) {
        if (k[i] == '\0' && i + 1 < k.size()) {
            Byte scan = static_cast<Byte>(k[i + 1]);
            ++i;
            if (scan != Scan::Input) {
                PushExtendedKey(scan);
            } else if (next < keys.events.size()) {
                DeliverEvent(keys.events[next++]);
            }
            continue;
        }
        PushKey(static_cast<Byte>(k[i]));
    }
    for (int i = 0; i < keys.ctrlBreaks; ++i) SignalCtrlBreak();
}

// A mouse report in terminal cells becomes one on the page; a press or a turn of the wheel
// beside the page is nobody's, a drag or a release there is held at the page's edge.
void TerminalBackend::DeliverEvent(InputEvent e) {
    if (e.kind != InputEvent::Paste) {
        int col = e.Col - frame_.originCol + 1, row = e.Row - frame_.originRow + 1;
        bool inside = col >= 1 && col <= ScreenCols && row >= 1 && row <= ScreenRows;
        if (!inside && (e.kind == InputEvent::Press || e.kind == InputEvent::Wheel)) return;
        if (mode_ != TextMode80x25) {
            if (e.kind != InputEvent::Press) return;  // a picture: a tap still counts
            col = std::clamp(col, 1, ScreenCols);
            row = std::clamp(row, 1, ScreenRows);
        }
        e.Col = std::clamp(col, 1, ScreenCols);
        e.Row = std::clamp(row, 1, ScreenRows);
    }
    PushInputEvent(std::move(e));
}

void TerminalBackend::SetClipboardText(const std::string& utf8) {
    if (active_) WriteAll(out_, Osc52Sequence(utf8));
}

void TerminalBackend::EndAtOnce() {
    EndKeepingWork();
}

void TerminalBackend::HandleSignals() {
    while (int sig = TakeNotedSignal()) {
        switch (sig) {
            case SIGWINCH:
                ReadSize();
                InvalidateFrame(frame_);
                pictureShown_ = false;
                noticeShown_ = false;
                Show();
                break;
            case SIGINT:  // from outside (our own Ctrl-C is a key): Ctrl-Break
                PushKey(3);
                SignalCtrlBreak();
                break;
            case SIGTERM:
            case SIGHUP:
            case SIGQUIT:  // as the others: the work is kept (Ctrl-\ here is a key)
                EndAtOnce();
            default:
                break;
        }
    }
}

void TerminalBackend::PollHeldKeys() {
    looking_ = true;
    PollInput(0);
    looking_ = false;
}

void TerminalBackend::PollInput(int timeoutMs) {
    if (timeoutMs != 0 && changeWakes_) {
        changeWakes_ = false;
        return;
    }
    // A change of a held key waits until the program asks for a key with none left to read.
    decoder_.keysUnread = looking_ || !KeyQueueEmpty();
    // A look right after a poll that found nothing (KeyPressed, then AltHeld) finds nothing
    // new either; a loop that polls so stays cheap.
    if (timeoutMs <= 0 && decoder_.input.pending.empty() && !DecoderHasWaitingInput(decoder_) &&
        NowMs() == lastEmptyPollMs_)
        return;
    bool forever = timeoutMs < 0;
    std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(std::max(0, timeoutMs));
    // The Linux console tells a held Shift or Alt only when asked: a long wait asks now and then.
    unsigned shiftState = 0;
    bool watchShift = linuxConsole_ && timeoutMs != 0 && ReadLinuxShiftState(in_, shiftState);
    for (;;) {
        // Closing the silent speaker takes a while (tens of milliseconds): only in a wait that
        // has the time, and before the clock is read for it.
        if (speaker_ && (forever || deadline > NowMs() + QuietCloseSpareMs))
            speaker_->CloseWhenQuiet();
        std::uint64_t now = NowMs();
        ReleaseAltLookWait(decoder_, now);
        decoder_.keysUnread = looking_ || !KeyQueueEmpty();
        int wait = forever ? -1 : now >= deadline ? 0 : LongWaitPiece(deadline - now);
        int escape = MsUntilDecodeTimeout(decoder_, now);
        if (escape >= 0) wait = wait < 0 ? escape : std::min(wait, escape);
        if (watchShift) wait = wait < 0 ? LinuxShiftLookMs : std::min(wait, LinuxShiftLookMs);
        if (int quiet = speaker_ ? speaker_->MsUntilQuietClose() : -1; quiet > 0)
            wait = wait < 0 ? quiet : std::min(wait, quiet);
        KeyOutput keys;
        if (DecoderHasWaitingInput(decoder_)) {
            DecodeInput(decoder_, {}, now, keys);  // what came after a change of a held key
        } else {
            const InputSeen seen = ReadAndDecode(wait, true, keys);
            if (seen.signals) HandleSignals();
            if (seen.hungUp) EndAtOnce();  // the terminal hung up
        }
        DecodeTimeout(decoder_, NowMs(), keys);
        Deliver(keys);
        if (keys.modifierChanged && timeoutMs == 0) changeWakes_ = true;
        if (!keys.keys.empty() || keys.ctrlBreaks > 0 || keys.modifierChanged) return;
        unsigned nowShift = 0;
        if (watchShift && ReadLinuxShiftState(in_, nowShift) && nowShift != shiftState) return;
        if (!forever && NowMs() >= deadline && MsUntilDecodeTimeout(decoder_, NowMs()) != 0) {
            lastEmptyPollMs_ = NowMs();
            return;
        }
    }
}

TerminalBackend::InputSeen TerminalBackend::ReadAndDecode(int waitMs, bool withSignals,
                                                          KeyOutput& keys) {
    InputSeen seen;
    pollfd fds[2] = {{in_, POLLIN, 0}, {NotedSignalFd(), POLLIN, 0}};
    const int count = withSignals && fds[1].fd >= 0 ? 2 : 1;
    if (poll(fds, static_cast<nfds_t>(count), waitMs) <= 0) return seen;
    seen.signals = count == 2 && (fds[1].revents & POLLIN);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buf[4096];
        ssize_t n = read(in_, buf, sizeof buf);
        if (n > 0) {
            // Every byte is someone's input, a sequence that gives no key as well (a
            // modifier alone in kitty's protocol, the mouse moved over the page).
            NoteInputActivity(NowMs());
            DecodeInput(decoder_, std::string_view(buf, static_cast<std::size_t>(n)), NowMs(),
                        keys);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            seen.hungUp = true;
    }
    return seen;
}

void TerminalBackend::SleepMs(unsigned ms) {
    std::uint64_t deadline = NowMs() + ms;
    for (;;) {
        std::uint64_t now = NowMs();
        if (now >= deadline) return;
        pollfd p{NotedSignalFd(), POLLIN, 0};
        if (poll(&p, p.fd >= 0 ? 1 : 0, LongWaitPiece(deadline - now)) > 0) HandleSignals();
    }
}

// Held keys act on the page too (a held Alt opens the menu): none while the page is not seen.
bool TerminalBackend::AltHeld() {
    if (tooSmall_) return false;
    unsigned state = 0;
    bool oneLook = DecoderAltHeld(decoder_);
    if (linuxConsole_ && ReadLinuxShiftState(in_, state))
        return oneLook || (state & (1u << KG_ALT));
    return oneLook;
}

bool TerminalBackend::LeftShiftHeld() {
    if (tooSmall_) return false;
    unsigned state = 0;
    if (linuxConsole_ && ReadLinuxShiftState(in_, state)) {
        // Keymaps without separate left and right Shift keys give plain Shift: left.
        bool sided = state & ((1u << KG_SHIFTL) | (1u << KG_SHIFTR));
        return (state & (1u << KG_SHIFTL)) || (!sided && (state & (1u << KG_SHIFT)));
    }
    return DecoderLeftShiftHeld(decoder_);
}

bool TerminalBackend::RightShiftHeld() {
    if (tooSmall_) return false;
    unsigned state = 0;
    if (linuxConsole_ && ReadLinuxShiftState(in_, state)) return state & (1u << KG_SHIFTR);
    return DecoderRightShiftHeld(decoder_);
}

int TerminalBackend::RunChild(const std::string& utf8Path) {
    bool wasActive = active_;
    if (speaker_) speaker_->SetTone(0);
    LeaveScreen();
    WriteAll(out_, "\x1b[H\x1b[2J");
    // Ctrl-C and Ctrl-\ in the cooked terminal are the child's; we only wait for it.
    struct sigaction ignore {
    }, savedInt{}, savedQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInt);
    sigaction(SIGQUIT, &ignore, &savedQuit);
    // Ended from outside meanwhile: the work is kept at once, then the program is ended
    // (a shutdown's SIGKILL follows soon and would take the work with it). A kiosk's
    // program that nobody has typed at for its idle limit is ended too.
    const std::uint64_t idleLimitMs = ProgramIdleLimitMs();
    const std::int64_t startedMs = WallClockMs();
    bool endedIdle = false;
    int status = SpawnAndWait(
        utf8Path, NotedSignalFd(),
        [&](int child) {
            bool end = false;
            while (int sig = TakeNotedSignal()) end |= sig == SIGTERM || sig == SIGHUP;
            if (end)
                EndKeepingWork([this, child] {
                    StopChild(child, ProgramStopGraceMs);
                    tcsetattr(in_, TCSANOW, &original_);  // as the program may have left it
                });
            if (idleLimitMs > 0 && MsWithoutTerminalInput(in_, startedMs) >= idleLimitMs) {
                StopChild(child, ProgramStopGraceMs);
                endedIdle = true;
            }
        },
        idleLimitMs > 0 ? 1000 : -1);
    if (endedIdle) {
        tcsetattr(in_, TCSANOW, &original_);
        tcflush(in_, TCIFLUSH);  // what was typed for the program is nobody's now
        status = ProgramEndedIdle;
    }
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGQUIT, &savedQuit, nullptr);
    if (wasActive) {
        EnterScreen();
        // Keys held or half-typed before are gone; the page comes back whole.
        ForgetInput(decoder_);
        ReadSize();
        InvalidateFrame(frame_);
        pictureShown_ = false;
        noticeShown_ = false;
        Show();
    }
    return status;
}

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend(bool* toldWhy) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
    auto backend = std::make_unique<TerminalBackend>();
    if (!backend->Start()) {
        if (toldWhy) *toldWhy = backend->GaveUp();
        return nullptr;
    }
    return backend;
}
