// Shows on the virtual clock: timers, keys, Esc, every ending and its message, pictures,
// programs and a melody over several pages, and the start from the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/EndProgram.h"
#include "platform/Console.h"
#include "platform/Cp437.h"
#include "runner/Melody.h"
#include "runner/Show.h"
#include "state/ProgramState.h"
#include "tests/runner/BmpFixtures.h"
#include "tests/runner/RunnerFixture.h"
#include "ui/Screen.h"

namespace {

const char* const Interrupted = "Der Ablauf wurde untergebrochen!";
const char* const Missing = "Die in den Sprungdaten angebene Seite ist nicht vorhanden!";
const char* const NoJumpData = "Diese Seite hat keine Sprungdaten, bitte eintragen.";

class ShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = &FreshCapturing();
        MakeProject(4);
        InitMelody();
        InitShow(EndProgram);  // as the hub installs it at start
        TickCount = 0;
    }
    void TearDown() override { SetMelody(""); }
    // Page n with jump data and, optionally, a command in row 1 from column 5.
    void SetPage(int n, const std::string& jump, const std::string& row1 = "") {
        Page(n).SetJumpData(jump);
        PutOnPage(n, 5, 1, row1);
        ShowPage(State.CurrentPage);  // the screen is the working copy of the current page
    }
    // The virtual time at which a frame first showed the text; -1 when none did.
    long long TimeOf(std::string_view text) const {
        const PresentedFrame* f = backend->FirstShowing(text);
        return f ? static_cast<long long>(f->AtMs) : -1;
    }
    CapturingBackend* backend = nullptr;
    ScratchDir dir;
};

TEST_F(ShowTest, ATimerMovesOnAndAnUnnamedKeyDoesNotDisturbIt) {
    SetPage(1, "5=2");
    PutOnPage(2, 10, 5, "Zweite Seite");
    backend->Key(KeyEnter).Key('q', 200).Key(KeyEnter, 600);
    RunShow(1);
    EXPECT_NE(TimeOf("Der Ablauf des Projekts wird gestartet."), -1);
    EXPECT_EQ(TimeOf("Zweite Seite"), 500);
    EXPECT_EQ(TimeOf(NoJumpData), 500);
    EXPECT_TRUE(
        CapturingBackend::Contains(backend->FirstShowing(NoJumpData)->Screen, "Ablauf beendet!"));
    EXPECT_EQ(State.CurrentPage, 2);  // the author can enter its jump data at once
    EXPECT_EQ(RowText(5, 10, 12), "Zweite Seite");
    EXPECT_EQ(CursorStartLine(), 5);  // the editing cursor again
}

TEST_F(ShowTest, AKeyBeforeTheTimerGoesToItsPageOtherwiseTheTimer) {
    PutOnPage(3, 10, 5, "Seite drei");
    PutOnPage(4, 10, 5, "Seite vier");
    SetPage(1, "9=3 !>4");
    backend->Key(KeyEnter).Key(KeyEnter, 1000).Key(KeyEnter, 1100);
    RunShow(1);
    EXPECT_EQ(TimeOf("Seite vier"), 1000);
    EXPECT_EQ(State.CurrentPage, 4);

    backend->frames.clear();
    State.CurrentPage = 1;
    ShowPage(1);
    std::uint64_t start = backend->now;
    backend->Key(KeyEnter).Key(KeyEnter, start + 10100);
    RunShow(1);
    EXPECT_EQ(TimeOf("Seite drei"), static_cast<long long>(start + 10000));
    EXPECT_EQ(TimeOf("Seite vier"), -1);
    EXPECT_EQ(State.CurrentPage, 3);
}

TEST_F(ShowTest, AClickOrATapCountsAsEnter) {
    PutOnPage(3, 10, 5, "Seite drei");
    PutOnPage(4, 10, 5, "Seite vier");
    SetPage(1, "!>4 9=3");
    backend->Key(KeyEnter);                                     // the start's question
    backend->Input({InputEvent::Release, 0, 40, 12, {}}, 300);  // a release alone is nothing
    backend->Input({InputEvent::Press, 0, 40, 12, {}}, 500);
    backend->Key(KeyEnter, 1000);  // page 4 has no jump data: its message
    RunShow(1);
    EXPECT_EQ(TimeOf("Seite vier"), 500);
    EXPECT_EQ(State.CurrentPage, 4);
}

// A display that takes a millisecond for each frame, as a real one does: the timers of a
// chain of pages still keep the clock, whatever their length, and the jump to page 0 comes
// when the steps of all of them have run out.
TEST_F(ShowTest, TimersKeepTheClockAlongAChainOfPages) {
    backend->presentCostMs = 1;
    State.AutoRun = 1;  // no question before, and the end of the chain ends the program
    SetPage(1, "6=2");  // 1 s
    SetPage(2, "0=3");  // 10 ms
    SetPage(3, "5=4");  // 0.5 s
    SetPage(4, "9=0");  // 10 s
    for (int n = 2; n <= 4; ++n) PutOnPage(n, 10, 5, "Seite " + std::to_string(n));
    EXPECT_EQ(RunUntilHalt([] { RunShow(1); }), 0);
    for (auto [text, at] : {std::pair{"Seite 2", 1000}, {"Seite 3", 1010}, {"Seite 4", 1510}}) {
        EXPECT_GE(TimeOf(text), at) << text;
        EXPECT_LE(TimeOf(text), at + 3) << text;
    }
    EXPECT_GE(backend->now, 11510u);
    EXPECT_LE(backend->now, 11515u);
}

// The closing questions that the window's close or the operator's chord bring up in a
// show that visitors cannot leave take none of the page's time when the user declines.
TEST_F(ShowTest, ClosingQuestionsTakeNoneOfThePagesTime) {
    for (bool chord : {false, true}) {
        SCOPED_TRACE(chord ? "operator's chord" : "end request");
        backend->frames.clear();
        State.AutoRun = 1;
        State.ProjectSaved = 0;  // the first question comes, and Esc there declines
        State.CurrentPage = 1;
        ShowPage(1);
        SetPage(1, "6=2");  // 1 s
        PutOnPage(2, 10, 5, "Seite zwei");
        std::uint64_t t = backend->now;
        if (chord)
            backend->Key(OperatorExitKey, t + 300);
        else
            backend->Event({ScriptEvent::EndRequest, 0, t + 300});
        backend->Key(KeyEsc, t + 5300).Key(KeyEnter, t + 9000);
        EXPECT_EQ(RunUntilHalt([] { RunShow(1); }), std::nullopt);
        // 300 ms before the questions, 5 s with them, the other 700 ms after them.
        EXPECT_EQ(TimeOf("Seite zwei"), static_cast<long long>(t + 6000));
    }
}

// A page without a timer sleeps until a key comes, and the key it names shows the next
// page at once; on a timer page the same, and the timer keeps its time meanwhile.
TEST_F(ShowTest, AWaitingPageSleepsUntilAKeyAndAnswersItAtOnce) {
    PutOnPage(2, 10, 5, "Seite zwei");
    PutOnPage(3, 10, 5, "Seite drei");
    SetPage(1, "A>2");
    SetPage(2, "9=3 B>1");
    backend->Key(KeyEnter).Key('a', 10'003).Key('x', 15'007).Key(KeyEnter, 30'000);
    int before = backend->wakeUps;
    RunShow(1);
    EXPECT_EQ(TimeOf("Seite zwei"), 10'003);
    EXPECT_EQ(TimeOf("Seite drei"), 20'003);
    // Each key and the timer wake the show, nothing else: far below five times a second.
    EXPECT_LE(backend->wakeUps - before, 10);

    backend->frames.clear();
    State.CurrentPage = 1;
    ShowPage(1);
    std::uint64_t t = backend->now;
    backend->Key(KeyEnter).Key('a', t + 1001).Key('b', t + 2502).Key(KeyEsc, t + 3000);
    backend->Key(KeyEnter, t + 3100);
    RunShow(1);
    EXPECT_EQ(TimeOf("Seite zwei"), static_cast<long long>(t + 1001));
    EXPECT_EQ(TimeOf(Interrupted), static_cast<long long>(t + 3000));
    EXPECT_EQ(State.CurrentPage, 1);  // b led back to page 1 at once, Esc ended there
}

TEST_F(ShowTest, AJumpToPageZeroEndsTheShowInTheEditor) {
    SetPage(1, "X>0");
    backend->Key(KeyEnter).Key('x', 50).Key(KeyEnter, 100);
    RunShow(1);
    EXPECT_EQ(TimeOf(Interrupted), 50);
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_TRUE(backend->scriptDone());
}

TEST_F(ShowTest, AJumpToPageZeroEndsTheProgramInAutoRunMode) {
    State.AutoRun = 1;
    SetPage(1, "X>0");
    backend->Key('x', 50);
    EXPECT_EQ(RunUntilHalt([] { RunShow(1); }), 0);
    EXPECT_EQ(TimeOf(Interrupted), -1);
    EXPECT_EQ(TimeOf("Wollen Sie das Programm wirklich beenden?"), -1);
    EXPECT_EQ(RowTextTrimmed(1), "");
    EXPECT_EQ(AttrAt(1, 1), 15);

    // With unsaved changes the question comes first; Esc there ends the show only.
    backend->frames.clear();
    State.ProjectSaved = 0;
    ShowPage(1);
    backend->Key('x', backend->now + 50).Key(KeyEsc, backend->now + 100);
    EXPECT_EQ(RunUntilHalt([] { RunShow(1); }), std::nullopt);
    EXPECT_NE(TimeOf("Das veränderte Projekt ist noch nicht gespeichert!"_cp), -1);
    EXPECT_EQ(TimeOf(Interrupted), -1);
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_FALSE(MelodyActive);
}

TEST_F(ShowTest, ATargetBeyondTheLastPageIsReported) {
    MakeProject(10);
    for (const char* jump : {"A>256", "A>300", "A>11", "5=11"}) {
        State.CurrentPage = 1;
        SetPage(1, "B>2");
        SetPage(2, jump);
        backend->frames.clear();
        backend->Key(KeyEnter).Key('b', backend->now + 10).Key('a', backend->now + 20);
        backend->Key(KeyEnter, backend->now + 1000);
        RunShow(1);
        const PresentedFrame* box = backend->FirstShowing(Missing);
        ASSERT_NE(box, nullptr) << jump;
        EXPECT_TRUE(CapturingBackend::Contains(box->Screen, "Ablauf beendet!")) << jump;
        EXPECT_EQ(State.CurrentPage, 2) << jump;  // the page that named it
    }
}

TEST_F(ShowTest, AShowOnAFirstPageWithoutJumpDataEndsAtOnce) {
    backend->Key(KeyEnter).Key(KeyEnter);
    RunShow(1);
    EXPECT_EQ(TimeOf(NoJumpData), 0);
    EXPECT_EQ(State.CurrentPage, 1);
}

TEST_F(ShowTest, TheConfirmationNamesTheStartAndEscLeavesEverything) {
    SetPage(2, "A>1");
    State.CurrentPage = 2;
    ShowPage(2);
    WriteAt(10, 10, "ungespeichert");
    backend->Key(KeyEsc);
    RunShow(2);
    EXPECT_NE(TimeOf("Der Ablauf des Projekts wird fortgesetzt."), -1);
    EXPECT_NE(Page(2).CharAt(10, 10), 'u');  // not even stored
    EXPECT_EQ(RowText(10, 10, 13), "ungespeichert");

    // "Ablauf fortsetzen" on page 1 starts.
    State.CurrentPage = 1;
    ShowPage(1);
    backend->frames.clear();
    backend->Key(KeyEsc);
    RunShow(1);
    EXPECT_NE(TimeOf("Der Ablauf des Projekts wird gestartet."), -1);
}

TEST_F(ShowTest, EscInterruptsAndShowsTheTextOfAPicturePageFirst) {
    std::string pic = dir.File("BILD.BMP");
    WriteFile(pic, MakeBmp(BmpRecipe{}));
    SetPage(1, "*>2", "GRAFIKDATEI:" + pic);
    backend->Key(KeyEnter).Key(KeyEsc, 300).Key(KeyEnter, 400);
    RunShow(1);
    bool pictureShown = false;
    for (const PresentedFrame& f : backend->frames)
        if (f.VideoMode == GraphicsMode640x480 && f.AtMs < 300) pictureShown = true;
    EXPECT_TRUE(pictureShown);
    const PresentedFrame* box = backend->FirstShowing(Interrupted);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->VideoMode, TextMode80x25);
    EXPECT_TRUE(CapturingBackend::Contains(box->Screen, "GRAFIKDATEI:"));  // the page's text
    EXPECT_EQ(CurrentVideoMode(), TextMode80x25);
    EXPECT_EQ(State.CurrentPage, 1);
}

TEST_F(ShowTest, AMissingPictureEndsTheShowOnItsPage) {
    SetPage(1, "5=2");
    SetPage(2, "5=3", "GRAFIKDATEI:FEHLT.BMP");
    backend->Key(KeyEnter).Key(KeyEnter, 600);
    RunShow(1);
    EXPECT_EQ(TimeOf("Grafikdatei: FEHLT.BMP nicht gefunden!"), 500);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(RowText(1, 5, 12), "GRAFIKDATEI:");
}

TEST_F(ShowTest, EscIsIgnoredInAutoRunMode) {
    State.AutoRun = 1;
    SetPage(1, "5=2");
    backend->Key(KeyEsc, 100).Key(KeyEnter, 600);
    RunShow(1);
    EXPECT_EQ(TimeOf("Der Ablauf des Projekts"), -1);  // no confirmation
    EXPECT_EQ(TimeOf(NoJumpData), 500);
    EXPECT_EQ(TimeOf(Interrupted), -1);
}

TEST_F(ShowTest, AMelodyGoesOnOverLaterPagesAndStopsAtTheEnd) {
    std::string prog = dir.File("prog");
    WriteFile(prog, {'#', '!', '\n'});
    std::filesystem::permissions(prog, std::filesystem::perms::owner_all);
    bool playingDuringTheProgram = false;
    backend->childRunner = [&](const std::string&) {
        playingDuringTheProgram = MelodyActive;
        return 0;
    };
    SetPage(1, "5=2", "SOUND:C#");
    SetPage(2, "5=3", "PROGRAMMDATEI:" + prog);
    SetPage(3, "6=0");
    backend->Key(KeyEnter).Key(KeyEnter, 3000);
    RunShow(1);
    EXPECT_TRUE(playingDuringTheProgram);
    ASSERT_EQ(backend->childrenRun.size(), 1u);
    EXPECT_FALSE(MelodyActive);
    // The C from the fourth tick on, held over pages 2 and 3, off when the show ends.
    ASSERT_EQ(backend->tones.size(), 2u);
    EXPECT_EQ(backend->tones[0].divisor, 1193181u / 523);
    EXPECT_LT(backend->tones[0].atMs, 500u);
    EXPECT_EQ(backend->tones[1].divisor, 0u);
    EXPECT_EQ(backend->tones[1].atMs, 2000u);  // before the closing message
    EXPECT_EQ(TimeOf(Interrupted), 2000);
}

TEST_F(ShowTest, AnEndRequestReachesTheClosingQuestionsInAutoRunMode) {
    State.AutoRun = 1;
    SetPage(1, "A>2", "SOUND:CDE#");
    backend->Event({ScriptEvent::EndRequest, 0, 300});
    EXPECT_EQ(RunUntilHalt([] { RunShow(1); }), 0);
    EXPECT_FALSE(MelodyActive);
    EXPECT_EQ(backend->tones.back().divisor, 0u);

    // With unsaved work the user may decline: the show goes on.
    backend->frames.clear();
    ClearEndRequest();
    State.ProjectSaved = 0;
    std::uint64_t t = backend->now;
    backend->Event({ScriptEvent::EndRequest, 0, t + 300});
    backend->Key(KeyEsc, t + 400).Key('a', t + 500).Key(KeyEnter, t + 600);
    EXPECT_EQ(RunUntilHalt([] { RunShow(1); }), std::nullopt);
    EXPECT_NE(TimeOf("Das veränderte Projekt ist noch nicht gespeichert!"_cp), -1);
    EXPECT_EQ(TimeOf(NoJumpData), static_cast<long long>(t + 500));
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_FALSE(EndRequested());
}

TEST_F(ShowTest, CtrlQIsTheOperatorsWayOutOfAShowThatEscCannotLeave) {
    State.AutoRun = 1;
    SetPage(1, "A>2", "SOUND:CDE#");
    SetPage(2, "A>1");
    // Esc and the other control keys do nothing; Ctrl+Q leads to the closing questions,
    // which end the program at once when nothing is unsaved.
    backend->Key(KeyEsc, 100).Key(KeyCtrlC, 150).Key(KeyCtrlZ, 200).Key('a', 250);
    backend->Key(KeyCtrlQ, 400);
    EXPECT_EQ(RunUntilHalt([] { RunShow(1); }), 0);
    EXPECT_EQ(backend->now, 400u);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_FALSE(MelodyActive);

    // With unsaved work the question comes first; Esc there and the show goes on.
    backend->frames.clear();
    State.ProjectSaved = 0;
    std::uint64_t t = backend->now;
    backend->Key(KeyCtrlQ, t + 100).Key(KeyEsc, t + 200).Key('a', t + 300);
    backend->Key(KeyCtrlQ, t + 400).Key(KeyEnter, t + 500);
    EXPECT_EQ(RunUntilHalt([] { RunShow(1); }), 0);
    EXPECT_EQ(TimeOf("Das veränderte Projekt ist noch nicht gespeichert!"_cp),
              static_cast<long long>(t + 100));
    EXPECT_EQ(State.CurrentPage, 2);  // 'a' still led on after the question was declined
    EXPECT_EQ(backend->now, t + 500);

    // A show started in the editor ignores it: Esc is the way out there.
    State.AutoRun = 0;
    State.ProjectSaved = 1;
    t = backend->now;
    backend->Key(KeyEnter, t).Key(KeyCtrlQ, t + 100).Key(KeyEsc, t + 200).Key(KeyEnter, t + 300);
    EXPECT_EQ(RunUntilHalt([] { RunShow(1); }), std::nullopt);
    EXPECT_EQ(TimeOf(Interrupted), static_cast<long long>(t + 200));
}

TEST_F(ShowTest, AnEndRequestEndsAShowInTheEditorLikeEsc) {
    SetPage(1, "A>2");
    backend->Key(KeyEnter).Event({ScriptEvent::EndRequest, 0, 300});
    RunShow(1);
    EXPECT_GE(TimeOf(Interrupted), 300);
    EXPECT_LE(TimeOf(Interrupted), 310);  // within one step of the wait
    EXPECT_TRUE(EndRequested());          // left for the main loop's closing questions
    ClearEndRequest();
}

}  // namespace
