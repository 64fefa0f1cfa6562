// A show played with nobody watching: the pages it steps to and when, the key path, the
// ways it ends, what it notes, and that the editor's display comes back as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Timer.h"
#include "project/ShowRecording.h"
#include "runner/Melody.h"
#include "state/ProgramState.h"
#include "tests/project/ProjectFixture.h"
#include "ui/Screen.h"

namespace fs = std::filesystem;

namespace {

class ShowRecordingTest : public ProjectTest {
  protected:
    // Pages with these jump data, each with its number in row 5 so that every page looks
    // different; a page's extra row-1 text (a page command) where given.
    void MakeShow(const std::vector<std::string>& jumps,
                  const std::vector<std::string>& commands = {}) {
        // Pages count from 1 and the lists from 0, so jumps[0] belongs to page 1.
        MakePages(static_cast<int>(jumps.size()));
        for (std::size_t i = 0; i < jumps.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            // The blank page has to come first, because the number and the command are written
            // onto its screen.
            MakeBlankPage(Page(n), n, 0x17);
            Page(n).SetJumpData(jumps[i]);
            const std::string text = "Seite " + std::to_string(n);
            for (std::size_t k = 0; k < text.size(); ++k)
                Page(n).Screen()[CellOffset(10 + static_cast<int>(k), 5)] =
                    static_cast<Byte>(text[k]);
            // The list of commands may be shorter than that of the jumps, and an empty string
            // leaves a page without one.
            if (i < commands.size())
                for (std::size_t k = 0; k < commands[i].size(); ++k)
                    Page(n).Screen()[CellOffset(1 + static_cast<int>(k), 1)] =
                        static_cast<Byte>(commands[i][k]);
        }
        ShowPage(1);
    }

    // Writes the steps as "page@ms", with ":key" added where a key led there. A key of 0 means
    // that a timer or the start did, so "1@0 3@1000:B" reads as page 1 at once, then page 3 after
    // B at one second.
    static std::string Steps(const ShowRecording& r) {
        std::string out;
        for (const ShowStep& s : r.Steps) {
            out += (out.empty() ? "" : " ") + std::to_string(s.Page) + "@" + std::to_string(s.AtMs);
            if (s.Key) out += std::string(":") + s.Key;
        }
        return out;
    }
};

TEST_F(ShowRecordingTest, PagesComeByTimerOrByTheKeyPathAndTheExportSaysWhyItEnded) {
    // Without a value in keys no path is given and the play takes a page's first key entry. endMs
    // is the length of the whole show, not the time of its last step.
    struct Case {
        const char* what;
        std::vector<std::string> jumps;
        std::optional<std::string> keys;
        std::uint64_t maxMs;
        const char* steps;
        ShowEnd end;
        std::uint64_t endMs;
        int endPage;
    };
    // The digits of the timers stand for fixed times, here 7 for 2000 ms, 5 for 500 and 9 for
    // 10,000, so the first case ends at 2000 + 500 + 10,000 = 12,500. In the second, B and _ are
    // pressed after 1000 ms each, and page 1 then waits once more before the path counts as used
    // up at 3000.
    const Case cases[] = {
        {"timers only",
         {"7=2", "5=3", "9=0"},
         std::nullopt,
         300'000,
         "1@0 2@2000 3@2500",
         ShowEnd::PageZero,
         12'500,
         3},
        // A page without a timer waits 1 s (the wait below) for its key.
        {"keys of the path",
         {"A>2 B>3", "!>0", ">>0 _>1"},
         "B _",
         300'000,
         "1@0 3@1000:B 1@2000:_",
         ShowEnd::KeysUsedUp,
         3000,
         1},
        {"first key entry, * as Enter",
         {"*>3 A>2", "!>0", "<>0"},
         std::nullopt,
         300'000,
         "1@0 3@1000:!",
         ShowEnd::PageZero,
         2000,
         3},
        {"a loop played once",
         {"5=2", "5=1"},
         std::nullopt,
         300'000,
         "1@0 2@500 1@1000",
         ShowEnd::Loop,
         1000,
         1},
        {"the same page at another place of the path",
         {"!>1 A>0"},
         "! ! A",
         300'000,
         "1@0 1@1000:! 1@2000:!",
         ShowEnd::PageZero,
         3000,
         1},
        {"the time limit",
         {"9=2", "9=1 !>1"},
         "!",
         15'000,
         "1@0 2@10000",
         ShowEnd::TimeLimit,
         15'000,
         2},
        {"the limit while a key is awaited", {"!>2"}, "!", 500, "1@0", ShowEnd::TimeLimit, 500, 1},
        {"page 0 at once", {"0=0"}, std::nullopt, 300'000, "1@0", ShowEnd::PageZero, 10, 1},
        {"a page without jump data",
         {"5=2", ""},
         std::nullopt,
         300'000,
         "1@0 2@500",
         ShowEnd::Stopped,
         1500,
         2},
        {"a missing page", {"3=9"}, std::nullopt, 300'000, "1@0", ShowEnd::Stopped, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeShow(c.jumps);
        ShowPlayOptions options;
        // This is how long a page without a timer stands before its key is pressed, so the key
        // steps fall on whole seconds.
        options.WaitMs = 1000;
        options.MaxMs = c.maxMs;
        // An empty path and no path are different things, so the option says explicitly whether
        // one was given.
        options.KeyPathGiven = c.keys.has_value();
        // The spaces only make the table readable: "! ! A" is played as the three keys !!A.
        if (c.keys)
            for (char k : *c.keys)
                if (k != ' ') options.KeyPath += k;
        ShowRecording r;
        ASSERT_TRUE(PlayShowUnwatched(options, r));
        EXPECT_EQ(Steps(r), c.steps);
        EXPECT_EQ(r.End, c.end);
        EXPECT_EQ(r.EndMs, c.endMs);
        EXPECT_EQ(r.EndPage, c.endPage);
        // Every state shows a page that the steps reached, in time order, before the end.
        ASSERT_FALSE(r.States.empty());
        EXPECT_EQ(r.States.front().AtMs, 0u);
        // Strictly rising times mean that no state lasts 0 ms, and together with the check against
        // EndMs that the last one also has a duration.
        for (std::size_t i = 1; i < r.States.size(); ++i)
            EXPECT_LT(r.States[i - 1].AtMs, r.States[i].AtMs);
        EXPECT_LT(r.States.back().AtMs, r.EndMs);
    }
}

TEST_F(ShowRecordingTest, TheFirstKeyEntryLoopEndsWhereThePageComesAgain) {
    // Page 1's first entry is *, pressed as Enter, and page 3's is "<", which leads back to page 1
    // at 2000 ms. The loop is recognised on arrival, so the show ends there without another wait.
    MakeShow({"*>3 A>2", "!>0", "<>1"});
    ShowPlayOptions options;
    options.WaitMs = 1000;
    ShowRecording r;
    ASSERT_TRUE(PlayShowUnwatched(options, r));
    EXPECT_EQ(Steps(r), "1@0 3@1000:! 1@2000:<");
    EXPECT_EQ(r.End, ShowEnd::Loop);
    EXPECT_EQ(r.EndMs, 2000u);
    // The text is in code page 437 and is converted before it is compared with the UTF-8 of this
    // source.
    EXPECT_EQ(cp437::ToUtf8(ShowEndText(r, options)),
              "Export endet nach 2 s: Seite 1 kommt wieder an dieselbe Stelle, die Schleife ist "
              "einmal gespielt");
}

TEST_F(ShowRecordingTest, WhatTheShowCannotDoUnwatchedIsNotedAndItsMessagesAreKept) {
    // The program exists and is executable, so the note about it comes from the unwatched play and
    // not from a missing file.
    WriteFile(dir / "prog", "#!/bin/sh\n");
    fs::permissions(dir / "prog", fs::perms::owner_all);
    MakeShow({"A>2", "5=3", "!>0"}, {"", "PROGRAMMDATEI:prog", "SOUND:C"});
    ShowPlayOptions options;
    options.WaitMs = 1000;
    options.KeyPathGiven = true;
    options.KeyPath = "BA";  // B leads nowhere: the page waits for the next key
    ShowRecording r;
    ASSERT_TRUE(PlayShowUnwatched(options, r));
    // B is tried at 1000 ms and changes nothing, A follows at 2000, and page 2's timer adds 500.
    EXPECT_EQ(Steps(r), "1@0 2@2000:A 3@2500");
    EXPECT_EQ(r.End, ShowEnd::KeysUsedUp);
    std::vector<std::string> notes;
    for (const std::string& n : r.Notes) notes.push_back(cp437::ToUtf8(n));
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Taste B auf Seite 1 führt nirgendwohin, die Seite wartet weiter",
                         "Seite 2: das Programm prog läuft im Export nicht mit"}));

    // A show that stops by itself keeps its message; nothing reaches the screen as a box.
    MakeShow({"5=2", ""});
    // Forgets the screens shown so far, so that the check below sees only those of the second
    // play.
    backend->screens.clear();
    ASSERT_TRUE(PlayShowUnwatched(ShowPlayOptions{}, r));
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(cp437::ToUtf8(r.Messages[0]),
              "Diese Seite hat keine Sprungdaten, bitte eintragen. Ablauf beendet!");
    EXPECT_FALSE(backend->Showed("Sprungdaten"));
}

TEST_F(ShowRecordingTest, TheMelodyIsRecordedAtItsStepsAndStopsAtTheEnd) {
    MakeShow({"9=0"}, {"SOUND:CE-"});
    ShowRecording r;
    ASSERT_TRUE(PlayShowUnwatched(ShowPlayOptions{}, r));
    std::vector<unsigned> divisors;
    for (const ToneRecord& t : r.Tones) divisors.push_back(t.divisor);
    // A tone is recorded as the divisor of the PC timer's 1,193,181 Hz clock: 523 Hz for C gives
    // 2281 and 659 Hz for E gives 1810. The "-" is silence, recorded as 0.
    EXPECT_EQ(divisors, (std::vector<unsigned>{1193181 / 523, 1193181 / 659, 0}));
    // The size must be right before the records are indexed below.
    ASSERT_EQ(r.Tones.size(), 3u);
    // One note a step of three timer ticks; the first on the fourth tick of the show.
    const double tick = 1000.0 / TicksPerSecond;
    // Times are kept in whole milliseconds while a tick is a fraction, hence the tolerance of 1
    // ms.
    EXPECT_NEAR(static_cast<double>(r.Tones[0].atMs), 4 * tick, 1.0);
    EXPECT_NEAR(static_cast<double>(r.Tones[1].atMs - r.Tones[0].atMs), 3 * tick, 1.0);
    EXPECT_NEAR(static_cast<double>(r.Tones[2].atMs - r.Tones[1].atMs), 3 * tick, 1.0);
    // The play has to take its timer handler out again, or the melody would go on ticking in the
    // editor.
    EXPECT_FALSE(MelodyActive);
    EXPECT_FALSE(TimerVectorInstalled());
}

TEST_F(ShowRecordingTest, TheEditorsDisplayAndStateComeBackAsTheyWere) {
    MakeShow({"5=2", "9=0"}, {"", "GRAFIKDATEI:FEHLT.BMP"});
    // The editor stands on page 2 while the play starts at page 1. Together with the unusual
    // attribute and cursor position set below, this makes a forgotten restore visible.
    ASSERT_TRUE(GoToPage(2));
    StorePage(2);
    State.ProjectSaved = 0;
    DrawAttr = 0x4E;
    SetCursorShape(CursorShape::Editing);
    GotoXY(7, 9);
    const ScreenImage before = TextScreen();
    const int start = CursorStartLine(), end = CursorEndLine();
    // Compared by address: after the play the very same backend object must be installed again.
    const Backend* installed = &CurrentBackend();

    ShowRecording r;
    ASSERT_TRUE(PlayShowUnwatched(ShowPlayOptions{}, r));
    // The play ends early here, so the checks below cover the restore after a stopped show.
    EXPECT_EQ(r.End, ShowEnd::Stopped);  // the picture is missing
    EXPECT_EQ(&CurrentBackend(), installed);
    EXPECT_EQ(TextScreen(), before);
    EXPECT_EQ(CurrentVideoMode(), TextMode80x25);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(State.AutoRun, 0);
    EXPECT_EQ(State.ProjectSaved, 0);
    EXPECT_EQ(DrawAttr, 0x4E);
    EXPECT_EQ(CursorStartLine(), start);
    EXPECT_EQ(CursorEndLine(), end);
    EXPECT_EQ(WhereX(), 7);
    EXPECT_EQ(WhereY(), 9);
    ShowPlayOptions third;
    // A start page that does not exist makes the call itself fail, whereas a jump to a missing
    // page during the show returns true with ShowEnd::Stopped.
    third.StartPage = 3;
    EXPECT_FALSE(PlayShowUnwatched(third, r));  // no page 3
}

}  // namespace
