#include "runner/Show.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/KeyQueue.h"
#include "runner/Bmp.h"
#include "runner/JumpData.h"
#include "runner/Melody.h"
#include "runner/PageCommands.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

EndProgramProcedure EndProgramHook = nullptr;
KioskRules kiosk;
ShowStepHook StepHook = nullptr;
bool StopRequested = false;

// The hub's way to end the program (its closing questions), given at start-up.
void RunEndProgramHook() {
    if (EndProgramHook) EndProgramHook();
}

constexpr unsigned StepMs = 10;

struct ShowState {
    JumpTarget Target = 0;
    std::int16_t StepsLeft = -1;
    bool PictureShown = false;
    bool CommandOk = true;
    bool ProgramIdled = false;  // the page's program was ended: nobody typed at it
    std::uint64_t AskedMs = 0;  // spent with the closing questions: not the page's time
};

void ShowEnded(std::string_view message, std::string_view secondLine) {
    Notice(message, secondLine);
    SetCursorShape(CursorShape::Editing);
}

// Back from a picture to the text of its page.
void LeavePicture(ShowState& s) {
    if (!s.PictureShown) return;
    SetTextMode();
    SetCursorShape(CursorShape::Hidden);
    ShowPage(State.CurrentPage);
    s.PictureShown = false;
}

// Shows the target page and runs its command; false when the show must end.
bool StepToPage(ShowState& s) {
    LeavePicture(s);
    // A new project file comes in at a page change; a target it does not have is page 1.
    if (kiosk.TakeNewProject && kiosk.TakeNewProject() && s.Target > State.PageCount) s.Target = 1;
    if (s.Target == 0) {
        SetMelody("");
        if (kiosk.On) return false;  // the kiosk starts again
        if (State.AutoRun) {
            RunEndProgramHook();
            return false;
        }
        ShowEnded("Der Ablauf wurde untergebrochen!", "");
        return false;
    }
    if (s.Target > State.PageCount) {
        ShowEnded("Die in den Sprungdaten angebene Seite ist nicht vorhanden!", "Ablauf beendet!");
        return false;
    }
    if (StepHook && !StepHook(static_cast<int>(s.Target))) return false;
    State.CurrentPage = static_cast<Byte>(s.Target);
    ShowPage(State.CurrentPage);
    AnnounceShowPage(State.CurrentPage);
    if (Page(State.CurrentPage).JumpData().empty()) {
        ShowEnded("Diese Seite hat keine Sprungdaten, bitte eintragen.", "Ablauf beendet!");
        return false;
    }
    CountedString argument;
    switch (FindPageCommand(argument)) {
        case PictureCommand:
            s.CommandOk = ShowBmp(argument);
            if (s.CommandOk) s.PictureShown = true;
            break;
        case ProgramCommand:
            s.CommandOk = RunProgram(argument, &s.ProgramIdled);
            break;
        case SoundCommand:
            SetMelody(argument);
            break;
        case NoCommand:
            break;
    }
    if (s.CommandOk) return true;
    ShowPage(State.CurrentPage);
    return false;
}

// A request from outside to end the program (the window closed) reaches a show that Esc
// cannot leave: the closing questions are asked here, and the show goes on (without its
// melody, which never outlives the program) when the user declines.
void AnswerEndRequest(ShowState& s) {
    std::uint64_t asked = ClockMs();
    ClearEndRequest();
    LeavePicture(s);
    SetMelody("");
    RunEndProgramHook();
    SetCursorShape(CursorShape::Hidden);
    s.AskedMs += ClockMs() - asked;
}

// True when a key decided the next page (Target set); other keys are dropped.
bool PollShowKey(ShowState& s) {
    if (!KeyPressed()) return false;
    Byte key = ReadKey();
    if (key == KeyEsc) {
        if (State.AutoRun) return false;  // the show cannot be broken off
        s.Target = 0;
        return true;
    }
    // The operator's way out of a show that visitors cannot leave: a chord that no jump
    // data can name leads to the closing questions. A kiosk has no operator at its keys.
    if (key == OperatorExitKey && State.AutoRun && !kiosk.On) {
        AnswerEndRequest(s);
        return false;
    }
    Byte keyChar = JumpKeyChar(key);
    if (keyChar == NoKeyChar) return false;
    KeyTarget found = FindKeyTarget(Page(State.CurrentPage).JumpData(), keyChar);
    if (!found.Found) return false;
    s.Target = found.Target;
    return true;
}

}  // namespace

void RunShow(int startPage) {
    if (!State.AutoRun && startPage >= 1) {
        std::string_view message = startPage == 1 ? "Der Ablauf des Projekts wird gestartet."
                                                  : "Der Ablauf des Projekts wird fortgesetzt.";
        if (!Ask(message, "Abbruch mit [Esc]", GoOnHint)) return;
    }
    StorePage(State.CurrentPage);
    ShowState s;
    SetCursorShape(CursorShape::Hidden);
    s.Target = static_cast<JumpTarget>(startPage);
    StopRequested = false;
    bool byTimer = false;             // the page was reached because a timer ran out ...
    std::uint64_t timerRanOutAt = 0;  // ... at this moment
    for (;;) {
        if (!StepToPage(s)) {
            SetMelody("");
            if (!kiosk.On) return;
            // The kiosk's answer to every end: the show again from page 1.
            s = ShowState{};
            s.Target = 1;
            byTimer = false;
            SetCursorShape(CursorShape::Hidden);
            continue;
        }
        // A kiosk's program that its visitor walked away from: the show starts again.
        if (s.ProgramIdled) {
            s.ProgramIdled = false;
            s.Target = 1;
            byTimer = false;
            continue;
        }
        // The steps of a timer are counted against the clock, so that the time the looks at
        // the keyboard take does not add to them. A page reached by a timer counts from the
        // moment that timer ran out, so that showing the pages does not add up along a chain
        // of timers; a command that took longer than a step (a program, a slow picture)
        // starts the count when it is done.
        std::uint64_t now = ClockMs();
        std::uint64_t start = byTimer && now - timerRanOutAt < StepMs ? timerRanOutAt : now;
        byTimer = false;
        TimerEntry timer = FindTimerEntry(Page(State.CurrentPage).JumpData());
        s.StepsLeft = -1;
        if (timer.Present) {
            s.StepsLeft = static_cast<std::int16_t>(timer.Steps);
            s.Target = timer.Target;
        }
        std::uint64_t deadline = s.StepsLeft == -1
                                     ? NoDeadline
                                     : start + static_cast<std::uint64_t>(s.StepsLeft) * StepMs;
        // A kiosk page that waits for a key goes back to page 1 when nobody comes; page 1
        // itself has nowhere to go back to.
        const bool idles =
            kiosk.On && kiosk.IdleMs > 0 && s.StepsLeft == -1 && State.CurrentPage != 1;
        if (idles) deadline = now + kiosk.IdleMs;
        std::uint64_t seenMs = now;  // the last input seen on this page (or its start)
        // Sleeps until a key or the timer; when both are there, the timer decides.
        for (;;) {
            WaitForInput(deadline);
            if (StopRequested) {
                SetMelody("");
                return;
            }
            if (deadline != NoDeadline && ClockMs() >= deadline) {
                if (idles) {
                    // Input that gave no key of the show (a lone Shift, the mouse moved)
                    // says someone is there too: the idle time counts from it.
                    seenMs = std::max(seenMs, LastInputActivityMs());
                    if (ClockMs() < seenMs + kiosk.IdleMs) {
                        deadline = seenMs + kiosk.IdleMs;
                        continue;
                    }
                    s.Target = 1;
                    break;
                }
                byTimer = true;
                timerRanOutAt = deadline;
                break;
            }
            if (State.AutoRun && EndRequested()) AnswerEndRequest(s);
            const bool input = KeyPressed();
            bool decided = PollShowKey(s);
            // The time spent with the closing questions is not the page's.
            if (deadline != NoDeadline) deadline += s.AskedMs;
            s.AskedMs = 0;
            if (decided) break;
            if (idles && input) {  // someone is there
                seenMs = ClockMs();
                deadline = seenMs + kiosk.IdleMs;
            }
        }
    }
}

EndProgramProcedure InitShow(EndProgramProcedure endProgram) {
    kiosk = KioskRules{};
    return std::exchange(EndProgramHook, endProgram);
}

void SetKioskRules(const KioskRules& rules) {
    kiosk = rules;
}

void SetShowStepHook(ShowStepHook hook) {
    StepHook = hook;
}

void StopShow() {
    StopRequested = true;
}
