/*
 * Plays a show on a virtual clock with nobody at the keyboard and records what it showed, sounded
 * and said. PlayShowUnwatched puts an UnwatchedBackend in place of the program's backend, runs the
 * show and gives everything back afterwards. While the show runs, Present records the screens,
 * Step the pages, and PollInput supplies a key whenever the show waits for one. The first stop
 * fixes the reason and the end time; Finish then trims the recording to that time, so it must run
 * before the recording is used.
 */
#include "project/ShowRecording.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/Backend.h"
#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/KeyQueue.h"
#include "platform/Timer.h"
#include "runner/JumpData.h"
#include "runner/Melody.h"
#include "runner/PageCommands.h"
#include "runner/Show.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

// The first key entry of jump data ("*" pressed as Enter); 0 when there is none.
char FirstKeyEntry(const CountedString& jumpData) {
    std::size_t i = 0;
    while (i < jumpData.size()) {
        while (i < jumpData.size() && jumpData[i] == ' ') ++i;
        std::size_t end = jumpData.find(' ', i);
        if (end == CountedString::npos) end = jumpData.size();
        // An entry is a word whose second character is '>'; other words are passed over. In "7
        // *>5" the word "7" is too short, and "*>5" gives '!', the sign a key path uses for Enter.
        if (end - i >= 2 && jumpData[i + 1] == '>') {
            const char key = jumpData[i];
            if (key == '*') return '!';
            if (IsJumpKeyChar(key)) return key;
        }
        i = end;
    }
    return 0;
}

std::string Number(int n) {
    return std::to_string(n);
}

std::string KeyName(char key) {
    switch (key) {
        case '!':
            return "! (Enter)";
        case '_':
            return "_ (Leertaste)";
        case '>':
            return "> (Pfeil rechts)";
        case '<':
            return "< (Pfeil links)";
        default:
            return std::string(1, key);
    }
}

// Makes the keys a user would press and writes into the caller's recording. It keeps references to
// the options and the recording, so both must outlive it. Once stopped_ is set, no screen is
// captured and no key is made any more.
class UnwatchedBackend : public HeadlessBackend {
  public:
    UnwatchedBackend(const ShowPlayOptions& options, ShowRecording& out)
        : options_(options), out_(out) {
        // A quarter of the largest value is out of reach for a show and leaves room to add a time
        // to it without wrapping round.
        idleLimitMs = ~std::uint64_t{0} / 4;  // the script never runs dry: keys come on demand
        childRunner = [this](const std::string&) {
            CountedString program;  // as the page names it
            FindPageCommandIn(Page(State.CurrentPage).Screen(), program);
            Note("Seite " + Number(State.CurrentPage) + ": das Programm " + program +
                 " läuft im Export nicht mit"_cp.str());
            return 0;
        };
    }

    void Present(const DisplayState& state) override {
        HeadlessBackend::Present(state);
        if (!stopped_) Capture(state);
    }

    void PollInput(int timeoutMs) override {
        // A key already in the queue must be taken by the show first; otherwise a second one would
        // be made for the same wait.
        if (stopped_ || !KeyQueueEmpty()) return;
        if (timeoutMs == WaitUntilInput && scriptDone()) {
            // Puts the next key into the script, so that the call of the base class below has
            // something to deliver, or else stops the show.
            WaitForKey();
            if (stopped_) return;
        } else if (timeoutMs > 0 && now + static_cast<std::uint64_t>(timeoutMs) >= options_.MaxMs) {
            // A pause that would cross the limit is cut at it: at 59800 ms with 500 ms to wait and
            // a limit of 60000, the clock moves on by 200 ms and the show ends there.
            SleepTo(options_.MaxMs);
            Stop(ShowEnd::TimeLimit);
            return;
        }
        HeadlessBackend::PollInput(timeoutMs);
    }

    // The show steps to a page: it is kept, unless the same page comes again at the same
    // place of the key path, which ends the export (the loop has been played once).
    bool Step(int page) {
        // The key is noted with the step only if the step comes at the very moment the key
        // arrived; a later step, after a pause for example, was not caused by it. Either way the
        // key is used up.
        char key = keyPending_ && keyAt_ == now ? keyPending_ : 0;
        keyPending_ = 0;
        out_.Steps.push_back({now, page, key});
        // With a key path the same page may come again as long as more keys have been used since.
        // Without one keyIndex_ stays 0, so the first return to a page ends the export.
        if (!visited_.insert({page, keyIndex_}).second) {
            out_.EndPage = page;
            Stop(ShowEnd::Loop);
            return false;
        }
        return true;
    }

    void PageZero() { Stop(ShowEnd::PageZero); }

    // The show has returned: a stop of its own keeps its last screen a wait long, so that
    // a page without jump data (shown, then the show ends) can be seen.
    void Finish() {
        // The wait is added only if the last screen appeared just now. At 5000 ms with a wait of
        // 2000 and a limit of 6000 the end is 6000, which counts as the time limit.
        if (!stopped_) {
            std::uint64_t end = now;
            if (!out_.States.empty() && out_.States.back().AtMs == now)
                end = std::min(now + options_.WaitMs, options_.MaxMs);
            stopped_ = true;
            out_.End = end >= options_.MaxMs ? ShowEnd::TimeLimit : ShowEnd::Stopped;
            out_.EndMs = end;
        }
        // Has to come before the trimming below, which may remove the very state that names the
        // last page.
        if (out_.EndPage == 0 && !out_.States.empty()) out_.EndPage = out_.States.back().Page;
        // States from the end time on were never seen, but one is always kept, so a recording that
        // has states does not end up with none.
        while (!out_.States.empty() && out_.States.back().AtMs >= out_.EndMs &&
               out_.States.size() > 1)
            out_.States.pop_back();
        for (const ToneRecord& t : tones)
            if (t.atMs < out_.EndMs) out_.Tones.push_back(t);
        // A tone still sounding at the end is closed with divisor 0, so the list itself says where
        // the sound stops.
        if (!out_.Tones.empty() && out_.Tones.back().divisor != 0)
            out_.Tones.push_back({out_.EndMs, 0});
    }

  private:
    void Note(const std::string& text) {
        // The same text is kept once, however often a page comes round or a key fails.
        if (std::find(out_.Notes.begin(), out_.Notes.end(), text) == out_.Notes.end())
            out_.Notes.push_back(text);
    }

    void SleepTo(std::uint64_t at) {
        if (at > now) SleepMs(static_cast<unsigned>(at - now));
    }

    // The first reason stays, and later calls change nothing. EndMs is taken from the clock, so a
    // caller that wants a later end must call SleepTo first.
    void Stop(ShowEnd why) {
        if (stopped_) return;
        stopped_ = true;
        out_.End = why;
        out_.EndMs = now;
        StopShow();
    }

    void Capture(const DisplayState& state) {
        const bool picture = state.VideoMode == GraphicsMode640x480;
        std::vector<ShownState>& states = out_.States;
        // Text screens are compared cell by cell, pictures only by their version number, which
        // spares comparing all their pixels.
        auto same = [&](const ShownState& s) {
            return picture ? s.Picture && pictureVersion_ == state.GraphicsVersion
                           : !s.Picture && s.Screen == *state.Screen;
        };
        if (!states.empty() && same(states.back())) return;
        ShownState shown;
        shown.AtMs = now;
        shown.Page = State.CurrentPage;
        if (picture) {
            // A copy of its own, since the live graphics state can change while the recording must
            // not.
            shown.Picture = std::make_shared<const GraphicsState>(*state.Graphics);
            pictureVersion_ = state.GraphicsVersion;
        } else {
            shown.Screen = *state.Screen;
        }
        // A state that lasted no time was never seen.
        if (!states.empty() && states.back().AtMs == now) states.pop_back();
        // After that removal the screen before may be the same as the new one: with A at 0, B at
        // 500 and A again at 500, B goes and the first A simply lasts on. Pictures skip this
        // check, because pictureVersion_ already holds the new version.
        if (!states.empty() && !picture && !states.back().Picture &&
            states.back().Screen == shown.Screen)
            return;
        states.push_back(std::move(shown));
    }

    // The show waits for a key: the next one of the path (or the page's first key entry)
    // comes after the wait.
    void WaitForKey() {
        const int page = State.CurrentPage;
        // The last key was given on this page and no step has followed, so it had no effect.
        // Without a key path the same key is tried again after each wait until the time limit ends
        // the show.
        if (lastKey_ && lastKeyPage_ == page && lastKeyStep_ == out_.Steps.size())
            Note("Taste " + KeyName(lastKey_) + " auf Seite " + Number(page) +
                 " führt nirgendwohin, die Seite wartet weiter"_cp.str());
        char key = 0;
        if (options_.KeyPathGiven) {
            if (keyIndex_ < options_.KeyPath.size()) key = options_.KeyPath[keyIndex_];
        } else {
            key = FirstKeyEntry(Page(page).JumpData());
        }
        const std::uint64_t at = now + options_.WaitMs;
        // The time limit is looked at even when there is no key, and it then wins as the reason.
        // The clock moves on first, so that the waiting page stays visible in the recording.
        if (key == 0 || at >= options_.MaxMs) {
            SleepTo(std::min(at, options_.MaxMs));
            if (at >= options_.MaxMs) {
                Stop(ShowEnd::TimeLimit);
            } else {
                if (!options_.KeyPathGiven) waitsForUnnamedKey_ = true;
                Stop(ShowEnd::KeysUsedUp);
            }
            return;
        }
        // Counted before the show reacts, so the step this key causes is entered in visited_ with
        // the new index.
        if (options_.KeyPathGiven) ++keyIndex_;
        // Lower case letters from a key path act as capitals: 'b' is 98 - 97 + 65 = 66, 'B'.
        key = static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
        switch (key) {
            case '!':
                Key(KeyEnter, at);
                break;
            case '_':
                Key(' ', at);
                break;
            case '>':
                Ext(Scan::Right, at);
                break;
            case '<':
                Ext(Scan::Left, at);
                break;
            default:
                Key(static_cast<Byte>(key), at);
        }
        // Keeps the sign of the key path, such as '!', and not the key code sent, because Step
        // records this one.
        keyPending_ = key;
        keyAt_ = at;
        lastKey_ = key;
        lastKeyPage_ = page;
        lastKeyStep_ = out_.Steps.size();
    }

    const ShowPlayOptions& options_;
    ShowRecording& out_;
    bool stopped_ = false;
    std::uint64_t pictureVersion_ = 0;
    std::size_t keyIndex_ = 0;
    std::set<std::pair<int, std::size_t>> visited_;
    char keyPending_ = 0;
    std::uint64_t keyAt_ = 0;
    char lastKey_ = 0;
    int lastKeyPage_ = 0;
    std::size_t lastKeyStep_ = 0;

  public:
    bool waitsForUnnamedKey_ = false;
};

// The hooks are plain functions without an object, so they reach the backend through this pointer.
// It must be set before they are installed and is nullptr outside a run.
UnwatchedBackend* Playing = nullptr;

bool StepHook(int page) {
    return Playing->Step(page);
}
void EndHook() {
    Playing->PageZero();
}

// What the program had on the display before the show, given back afterwards.
struct ConsoleKept {
    ScreenImage Screen = TextScreen();
    int CursorStart = CursorStartLine(), CursorEnd = CursorEndLine();
    int X = WhereX(), Y = WhereY();
    Byte Attr = DrawAttr;
    Byte CurrentPage = State.CurrentPage;
    Byte AutoRun = State.AutoRun;
    Byte Ticks = TickCount.load();
};

}  // namespace

// The recording is emptied first, so after false it holds nothing of an earlier run. False comes
// before anything is changed, so nothing has to be given back then.
bool PlayShowUnwatched(const ShowPlayOptions& options, ShowRecording& out) {
    out = ShowRecording{};
    if (options.StartPage < 1 || options.StartPage > State.PageCount) return false;
    const ConsoleKept kept;
    // The show's own clock from here: no tick of a thread may join the virtual ones.
    StopTickThread();
    auto backend = std::make_unique<UnwatchedBackend>(options, out);
    UnwatchedBackend& playing = *backend;
    std::unique_ptr<Backend> previous = ReplaceBackend(std::move(backend));
    Playing = &playing;
    // InitShow hands back the procedure that was set before; it is put in again after the run.
    const EndProgramProcedure endProgram = InitShow(EndHook);
    SetShowStepHook(StepHook);
    CollectMessages(&out.Messages);
    State.AutoRun = 1;
    TickCount = 0;  // the melody's first step comes as in a program just started

    RunShow(options.StartPage);
    // Goes through Present while the recording is still open, so it must come before Finish.
    PresentScreen();  // what the show left on the screen when it stopped by itself
    playing.Finish();
    // Read now, because the backend is destroyed when the previous one takes its place below.
    const bool unnamed = playing.waitsForUnnamedKey_;

    // The messages go into the caller's recording, so the pointer to it must not stay behind after
    // the return.
    CollectMessages(nullptr);
    SetShowStepHook(nullptr);
    InitShow(endProgram);
    Playing = nullptr;
    SetMelody("");
    ReplaceBackend(std::move(previous));
    State.AutoRun = kept.AutoRun;
    State.CurrentPage = kept.CurrentPage;
    TickCount = kept.Ticks;
    // The mode is set before the screen, cursor and attribute are put back, so nothing it does to
    // them can last.
    SetTextMode();
    TextScreen() = kept.Screen;
    SetCursorLines(kept.CursorStart, kept.CursorEnd);
    GotoXY(kept.X, kept.Y);
    DrawAttr = kept.Attr;
    // Added only now because EndPage is not known until Finish has taken it from the last state.
    if (unnamed)
        out.Notes.push_back("Seite " + Number(out.EndPage) +
                            " wartet auf eine Taste, nennt aber keine in ihren Sprungdaten");
    return true;
}

// Seconds are rounded, so 12400 ms reads as 12 and 12500 as 13. The options must be those the show
// was played with, since the text names their limit and whether a key path was given.
std::string ShowEndText(const ShowRecording& r, const ShowPlayOptions& options) {
    const std::string seconds = Number(static_cast<int>((r.EndMs + 500) / 1000));
    std::string why;
    switch (r.End) {
        case ShowEnd::PageZero:
            why = "Sprung auf Seite 0, das Ende des Ablaufs";
            break;
        case ShowEnd::KeysUsedUp:
            why = options.KeyPathGiven ? "die Tasten von --keys sind aufgebraucht, Seite " +
                                             Number(r.EndPage) + " wartet auf eine Taste"
                                       : "Seite " + Number(r.EndPage) + " wartet auf eine Taste";
            break;
        case ShowEnd::Loop:
            why = "Seite " + Number(r.EndPage) +
                  " kommt wieder an dieselbe Stelle, die Schleife ist einmal gespielt";
            break;
        case ShowEnd::TimeLimit:
            why = "die Grenze von --max-seconds (" +
                  Number(static_cast<int>(options.MaxMs / 1000)) + " s) ist erreicht";
            break;
        case ShowEnd::Stopped:
            why = "der Ablauf hält auf Seite "_cp.str() + Number(r.EndPage) + " an";
            break;
    }
    return "Export endet nach " + seconds + " s: " + why;
}
