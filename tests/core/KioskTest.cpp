// presenter --kiosk on the virtual clock: every way a show can stop starts it again at page
// 1 instead of leaving to the editor, the keys of the editor and of the way out do nothing,
// a page without timer goes back after the idle time, SIGTERM ends it without a recovery
// file, and a new version of the project file comes in at the next page change.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/Kiosk.h"
#include "core/MainLoop.h"
#include "core/StartUp.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/SystemLog.h"
#include "state/ProgramState.h"
#include "tests/runner/RunnerFixture.h"

namespace {

struct PageSpec {
    std::string jump;
    std::string text;       // row 5 from column 10
    std::string row1 = "";  // a page command from column 5
};

// The bytes of a project of these pages.
std::string ProjectBytes(const std::vector<PageSpec>& pages) {
    std::string bytes;
    int n = 0;
    for (const PageSpec& p : pages) {
        PageRecord page;
        MakeBlankPage(page, ++n, 7);
        page.SetJumpData(p.jump);
        for (std::size_t i = 0; i < p.text.size(); ++i)
            page.Screen()[CellOffset(10, 5) + 2 * i] = static_cast<Byte>(p.text[i]);
        for (std::size_t i = 0; i < p.row1.size(); ++i)
            page.Screen()[CellOffset(5, 1) + 2 * i] = static_cast<Byte>(p.row1[i]);
        bytes.append(reinterpret_cast<const char*>(page.Bytes.data()), page.Bytes.size());
    }
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Loading keeps its window a second; page 1 is on the screen from then on.
constexpr std::uint64_t Loaded = 1000;

class KioskTest : public ::testing::Test {
  protected:
    void SetUp() override { backend = &FreshCapturing(); }
    std::string Write(const std::vector<PageSpec>& pages) {
        std::string path = dir.File("SHOW.ZOK");
        WriteBytes(path, ProjectBytes(pages));
        return path;
    }
    std::optional<int> Start(const std::string& project, int idleSeconds = 0) {
        static StartRequest r;
        r = StartRequest{project, false, 1, true, idleSeconds};
        return RunUntilHalt([] {
            InitPresenter();
            StartUp(r);
            MainLoop();
        });
    }
    // The times at which a frame began to show the text (after one that did not).
    std::vector<std::uint64_t> TimesShowing(std::string_view text) const {
        std::vector<std::uint64_t> times;
        bool before = false;
        for (const PresentedFrame& f : backend->frames) {
            bool now = CapturingBackend::Contains(f.Screen, text);
            if (now && !before) times.push_back(f.AtMs);
            before = now;
        }
        return times;
    }
    bool NoRecoveryFile() const { return !std::filesystem::exists(dir.File("SHOW.SAV")); }
    CapturingBackend* backend = nullptr;
    ScratchDir dir;
};

TEST_F(KioskTest, EveryWayAShowStopsStartsItAgainAtPageOne) {
    struct Case {
        const char* what;
        PageSpec second;
        const char* message;    // nullptr: the show goes on without one
        std::uint64_t stopsAt;  // page 2 shows at 1500; a timer of its own runs 0.5 s
    };
    const Case cases[] = {
        {"a jump to page 0", {"5=0", "Zwei"}, nullptr, 2000},
        {"a jump to a page that is not there",
         {"5=9", "Zwei"},
         "Die in den Sprungdaten angebene Seite ist nicht vorhanden!",
         2000},
        {"a page without jump data",
         {"", "Zwei"},
         "Diese Seite hat keine Sprungdaten, bitte eintragen.",
         1500},
        {"a picture that cannot be loaded",
         {"5=1", "Zwei", "GRAFIKDATEI:FEHLT.BMP"},
         " nicht gefunden!",
         1500},
        {"a program that cannot start",
         {"5=1", "Zwei", "PROGRAMMDATEI:/fehlt/prog"},
         "Programm konnte nicht gestartet werden",
         1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend = &FreshCapturing();
        backend->childRunner = [](const std::string&) { return 3; };
        std::string project = Write({{"5=2", "Eins"}, c.second});
        backend->Event({ScriptEvent::Hangup, 0, 20'000});
        EXPECT_EQ(Start(project), 0);
        std::vector<std::uint64_t> ones = TimesShowing("Eins");
        ASSERT_GE(ones.size(), 2u);
        EXPECT_EQ(ones[0], Loaded);
        // The message stays the kiosk's few seconds by itself, then page 1 again.
        EXPECT_EQ(ones[1], c.stopsAt + (c.message ? KioskMessageMs : 0));
        if (c.message) {
            EXPECT_FALSE(TimesShowing(c.message).empty());
        }
        EXPECT_TRUE(TimesShowing("Wollen Sie das Programm wirklich beenden?").empty());
        EXPECT_TRUE(State.AutoRun);
        EXPECT_TRUE(NoRecoveryFile());
    }
}

TEST_F(KioskTest, TheEditorsKeysAndTheWaysOutDoNothing) {
    std::string project = Write({{"A>2", "Eins"}, {"A>1", "Zwei"}});
    // One key each 100 ms from page 1 on: Esc, F12, F10, F11, F1, Ctrl+Q, a held Alt, the
    // right button, the window's close button, Enter and a key that no entry names.
    std::uint64_t t = Loaded;
    auto next = [&t] { return t += 100; };
    backend->Key(KeyEsc, next());
    for (Byte scan : {Scan::F12, Scan::F10, Scan::F11, Scan::F1}) backend->Ext(scan, next());
    backend->Key(KeyCtrlQ, next());
    backend->Press(ModAlt, next());
    backend->Release(ModAlt, t += 500);
    backend->Input({InputEvent::Press, 2, 40, 12, ""}, next());
    backend->Event({ScriptEvent::EndRequest, 0, next()});
    backend->Key(KeyEnter, next());
    backend->Key('x', next());
    backend->Key('a', next());  // the show still runs: page 2
    backend->Event({ScriptEvent::Hangup, 0, t + 1000});
    EXPECT_EQ(Start(project), 0);
    std::vector<std::uint64_t> twos = TimesShowing("Zwei");
    ASSERT_EQ(twos.size(), 1u);
    EXPECT_EQ(twos[0], t);
    for (const char* text : {"Projekt", "Wollen Sie", "nicht gespeichert", "Der Ablauf wurde"})
        EXPECT_TRUE(TimesShowing(text).empty()) << text;
    EXPECT_TRUE(NoRecoveryFile());
}

TEST_F(KioskTest, APageWithoutTimerGoesBackToPageOneWhenNobodyComes) {
    // Every input of someone who is there counts, whether or not the show has a use for it:
    // the idle time runs from the last one (at 20 s).
    struct Case {
        const char* what;
        std::function<void(CapturingBackend&)> input;
    };
    const Case cases[] = {
        {"a key that no entry names", [](CapturingBackend& b) { b.Key('q', Loaded + 20'000); }},
        {"an Alt key", [](CapturingBackend& b) { b.Ext(16, Loaded + 20'000); }},  // Alt+Q
        {"a lone Shift pressed and released",
         [](CapturingBackend& b) {
             b.Press(ModLeftShift, Loaded + 19'900);
             b.Release(ModLeftShift, Loaded + 20'000);
         }},
        {"a lone Alt held for 10 s",
         [](CapturingBackend& b) {
             b.Press(ModAlt, Loaded + 10'000);
             b.Release(ModAlt, Loaded + 20'000);
         }},
        {"the mouse on the page",
         [](CapturingBackend& b) {
             b.Input({InputEvent::Wheel, 1, 40, 12, ""}, Loaded + 20'000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend = &FreshCapturing();
        std::string project = Write({{"!>2", "Eins"}, {"A>1", "Zwei"}});
        backend->Key(KeyEnter, Loaded + 500);
        c.input(*backend);
        backend->Event({ScriptEvent::Hangup, 0, Loaded + 200'000});
        EXPECT_EQ(Start(project, 30), 0);
        std::vector<std::uint64_t> ones = TimesShowing("Eins");
        ASSERT_EQ(ones.size(), 2u);  // page 1 itself waits for its visitor
        EXPECT_EQ(ones[1], Loaded + 20'000 + 30'000);
    }
}

// The backend ends a page's program that nobody typed at for the kiosk's idle time; the
// show then starts again at page 1 at once, without a message. A program that ends by
// itself lets its page go on as authored.
TEST_F(KioskTest, APageWhoseProgramNobodyUsesGoesBackToPageOne) {
    for (int status : {ProgramEndedIdle, 0}) {
        SCOPED_TRACE(status);
        backend = &FreshCapturing();
        std::string project = Write({{"!>2", "Eins"}, {"A>1", "Zwei", "PROGRAMMDATEI:/bin/true"}});
        std::vector<std::uint64_t> limits;
        backend->childRunner = [&](const std::string&) {
            limits.push_back(ProgramIdleLimitMs());
            backend->now += 45'000;  // the program's own time
            return status;
        };
        backend->Key(KeyEnter, Loaded + 500);
        backend->Event({ScriptEvent::Hangup, 0, Loaded + 60'000});
        EXPECT_EQ(Start(project, 30), 0);
        EXPECT_EQ(limits, std::vector<std::uint64_t>{30'000});
        std::vector<std::uint64_t> ones = TimesShowing("Eins");
        if (status == ProgramEndedIdle) {
            ASSERT_EQ(ones.size(), 2u);
            EXPECT_EQ(ones[1], Loaded + 500 + 45'000);
            EXPECT_TRUE(TimesShowing("Programm konnte nicht").empty());
        } else {
            EXPECT_EQ(ones.size(), 1u) << "page 2 waits for its visitor as before";
        }
    }
}

TEST_F(KioskTest, ANewProjectFileComesInAtTheNextPageChange) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> replace;
        std::vector<std::string> expected;  // the pages shown from the replacement on, in order
        bool toldWhy;
    };
    const std::string fresh = ProjectBytes({{"5=2", "Neu1"}, {"5=3", "Neu2"}, {"5=1", "Neu3"}});
    const std::string fewer = ProjectBytes({{"5=2", "Neu1"}, {"5=1", "Neu2"}});
    const Case cases[] = {
        {"replaced by a rename",
         [&](const std::string& path) {
             WriteBytes(path + ".tmp", fresh);
             std::filesystem::rename(path + ".tmp", path);
         },
         {"Neu3", "Neu1", "Neu2"},
         false},
        {"rewritten in place",
         [&](const std::string& path) { WriteBytes(path, fresh); },
         {"Neu3", "Neu1", "Neu2"},
         false},
        // The old show goes to page 3, which the new file does not have: page 1.
        {"replaced by a file with fewer pages",
         [&](const std::string& path) { WriteBytes(path, fewer); },
         {"Neu1", "Neu2", "Neu1"},
         false},
        {"replaced by a broken file",
         [&](const std::string& path) { WriteBytes(path, fresh.substr(0, 5000)); },
         {"Alt3", "Alt1", "Alt2"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend = &FreshCapturing();
        std::string project = Write({{"5=2", "Alt1"}, {"5=3", "Alt2"}, {"5=1", "Alt3"}});
        // Page 2 shows from 1500 to 2000; the file is replaced meanwhile.
        backend->At(Loaded + 700, [&] { c.replace(project); });
        backend->Event({ScriptEvent::Hangup, 0, Loaded + 2300});
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Start(project), 0);
        std::string err = ::testing::internal::GetCapturedStderr();
        std::vector<std::string> shown;
        for (const PresentedFrame& f : backend->frames) {
            if (f.AtMs <= Loaded + 700) continue;
            std::string text = ScreenRowOf(f.Screen, 5).substr(9, 4);
            if (shown.empty() || shown.back() != text) shown.push_back(text);
        }
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(err.find("nicht übernommen") != std::string::npos, c.toldWhy) << err;
        EXPECT_EQ(TimesShowing(" Laden ").size(), 1u);  // the loading window only at the start
        EXPECT_TRUE(NoRecoveryFile());
    }
}

// A viewer over SSH: stderr is the visitor's terminal, which is gone when the program ends,
// so the operator learns of a file not taken from the system's log, at once.
TEST_F(KioskTest, ANewFileNotTakenIsToldToTheSystemLogWhereStderrIsTheVisitorsTerminal) {
    std::vector<std::pair<std::uint64_t, std::string>> logged;
    CatchSystemLog([&](const std::string& line) { logged.emplace_back(backend->now, line); });
    backend->onStderrTerminal = true;
    std::string project = Write({{"5=2", "Alt1"}, {"5=3", "Alt2"}, {"5=1", "Alt3"}});
    backend->At(Loaded + 700, [&] {
        WriteBytes(project, ProjectBytes({{"5=2", "Neu1"}, {"5=1", "Neu2"}}).substr(0, 5000));
    });
    backend->Event({ScriptEvent::Hangup, 0, Loaded + 2300});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Start(project), 0);
    std::string err = ::testing::internal::GetCapturedStderr();
    CatchSystemLog(nullptr);
    EXPECT_EQ(err.find("nicht übernommen"), std::string::npos) << err;
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].second.find("nicht übernommen"), std::string::npos) << logged[0].second;
    EXPECT_LT(logged[0].first, Loaded + 2300) << "told at the page change, not at the end";
}

TEST_F(KioskTest, AKioskStartsOnlyWithAWholeProject) {
    std::string project = dir.File("HALB.ZOK");
    WriteBytes(project, ProjectBytes({{"5=1", "Eins"}}).substr(0, 4000));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(KioskProjectReadable(FromFileSystemName(project)));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("HALB.ZOK ist kein vollständiges Projekt"), std::string::npos) << err;
    EXPECT_TRUE(KioskProjectReadable(FromFileSystemName(Write({{"5=1", "Eins"}}))));
}

}  // namespace
