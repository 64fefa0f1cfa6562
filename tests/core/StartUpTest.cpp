// presenter from its start through the main loop: the first page, page changes by key and
// menu, the menu bar while Alt is held, and the end through "Programmende".
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/WindowTitle.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "state/ProgramState.h"
#include "tests/core/EditorScenario.h"

namespace {

const std::string AddQuestion = "Soll ein weiteres Bild angefügt werden?"_cp;
const std::string UnsavedQuestion = "Das veränderte Projekt ist noch nicht gespeichert!"_cp;
const std::string EndQuestion = "Wollen Sie das Programm wirklich beenden?";

// "Programmende" is the last item of Projekt: ten steps down from "neu erstellen", the
// separators skipped.
EditorKeys& ChooseProgrammende(EditorKeys& script) {
    script.Press(ModAlt);
    for (int i = 0; i < 10; ++i) script.Ext(Scan::Down);
    return script.Key(KeyEnter).Release(ModAlt);
}

ScreenImage ScreenAfterPlainStart() {
    EditorScript();
    RunEditor();
    return TextScreen();
}

TEST(StartUp, ShowsPageOneWithTheCursorHomeInInsertMode) {
    EditorKeys& keys = EditorScript();
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowText(1, 1, 3), "001");
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(AttrAt(c, 1), 7);
    EXPECT_EQ(RowTextTrimmed(1), "001");
    for (int r = 2; r <= ScreenRows; ++r) EXPECT_EQ(RowTextTrimmed(r), "") << "row " << r;
    EXPECT_EQ(AttrAt(80, 25), 7);
    EXPECT_EQ(State.PageCount, 1);
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_TRUE(State.ProjectSaved);
    EXPECT_FALSE(State.AutoRun);
    EXPECT_FALSE(CtrlBreakCheck());
    EXPECT_EQ(keys.Backend().lastPresented.CursorCol, 1);
    EXPECT_EQ(keys.Backend().lastPresented.CursorRow, 1);
    EXPECT_EQ(keys.Backend().lastPresented.CursorStart, 5);  // insert mode: the low cursor
    EXPECT_EQ(keys.Backend().lastPresented.CursorEnd, 7);
}

TEST(StartUp, AMissingProjectOnTheCommandLineStartsTheEditor) {
    char program[] = "presenter";
    char project[] = "/nonexistent/Vortrag.ZOK";
    char* argv[] = {program, project, nullptr};
    SetProgramArguments(2, argv);
    EditorScript().Key(KeyEnter);  // the message that it was not found
    int code = RunEditor();
    SetProgramArguments(1, argv);
    EXPECT_EQ(code, HeadlessBackend::ScriptEndedCode);
    EXPECT_FALSE(State.AutoRun);
    EXPECT_EQ(State.PageCount, 1);
    EXPECT_EQ(RowTextTrimmed(1), "001");
}

TEST(StartUp, TheEditorOffersTheWorkThatASignalKeptInTheRecoveryFile) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/startrecoveryXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern, oldCwd = fs::current_path();
    fs::current_path(dir);
    // Two pages whose first cells read 7 and 8, as a recovery file of the new project.
    std::string pages;
    for (char c : {'7', '8'}) {
        PageRecord page;
        MakeBlankPage(page, 1, 7);
        page.Screen()[0] = static_cast<Byte>(c);
        pages.append(reinterpret_cast<const char*>(page.Bytes.data()), page.Bytes.size());
    }
    std::ofstream(dir / "Neu.SAV", std::ios::binary) << pages;
    EditorScript().Key(KeyEnter);  // "Laden"
    int code = RunEditor();
    fs::current_path(oldCwd);
    fs::remove_all(dir);
    EXPECT_EQ(code, HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(State.PageCount, 2);
    EXPECT_EQ(CharAt(1, 1), '7');
    EXPECT_FALSE(State.ProjectSaved);
    EXPECT_EQ(SplitPath(State.ProjectFileName).Name + SplitPath(State.ProjectFileName).Ext,
              "Neu.ZOK");
}

TEST(StartUp, NoMemoryForTheFirstPageEndsWithExitCodeZero) {
    EditorScript().Key(KeyEnter);  // the notice
    SetFreeMemoryOverride(9999);
    int code = RunEditor();
    SetFreeMemoryOverride(-1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(State.PageCount, 0);
}

TEST(MainLoop, ControlKeysOtherThanEnterAndBackspaceDoNothing) {
    const ScreenImage plain = ScreenAfterPlainStart();
    EditorKeys& script = EditorScript();
    for (int k = 1; k <= 31; ++k)
        if (k != KeyEnter && k != KeyBackspace) script.Key(static_cast<Byte>(k));
    for (Byte scan : {Scan::F11, Byte{30}, Byte{16}, Byte{120}}) script.Ext(scan);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(TextScreen(), plain);
    EXPECT_EQ(State.CursorCol, 1);
    EXPECT_EQ(State.CursorRow, 1);
    EXPECT_TRUE(State.ProjectSaved);
}

TEST(MainLoop, F2OnPageOneDoesNothing) {
    const ScreenImage plain = ScreenAfterPlainStart();
    EditorScript().Ext(Scan::F2);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_EQ(TextScreen(), plain);
}

TEST(MainLoop, F3OnTheLastPageAsksToAddAPage) {
    struct Case {
        std::vector<Byte> answer;
        int pages;
        const char* row1;
        bool asking;
    };
    const Case cases[] = {
        {{}, 1, "001", true},
        {{KeyEsc}, 1, "001", false},
        {{KeyEnter}, 2, "002", false},
    };
    for (const Case& c : cases) {
        EditorKeys& script = EditorScript().Ext(Scan::F3);
        for (Byte k : c.answer) script.Key(k);
        EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
        EXPECT_EQ(ScreenContains(AddQuestion), c.asking);
        EXPECT_EQ(State.PageCount, c.pages);
        EXPECT_EQ(State.CurrentPage, c.pages);
        if (!c.asking) {
            EXPECT_EQ(RowTextTrimmed(1), c.row1);
        }
        EXPECT_EQ(State.ProjectSaved, c.pages == 1) << "an added page is a change";
    }
}

TEST(MainLoop, PagesKeepTheirContentWhenLeftAndVisitedAgain) {
    // The cursor keeps its place on the other page: xyz goes to column 4 there.
    EditorKeys& script = EditorScript().Keys("abc");
    script.Ext(Scan::F3).Key(KeyEnter).Keys("xyz").Ext(Scan::F2);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_EQ(RowTextTrimmed(1), "abc001");
    EXPECT_EQ(Page(2).CharAt(4, 1), 'x');  // stored when left
    EditorScript().Keys("abc").Ext(Scan::F3).Key(KeyEnter).Keys("xyz").Ext(Scan::F2).Ext(Scan::F3);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(RowTextTrimmed(1), "002xyz");
    EXPECT_EQ(Page(1).CharAt(3, 1), 'c');
    EXPECT_EQ(State.CursorCol, 7);
}

TEST(MainLoop, MenuCommandsGoToPages) {
    // Seite opens on "zur nächsten Seite"; one step up is the previous page, down the first
    // and the last page.
    struct Case {
        std::vector<Byte> moves;
        int page;
    };
    const Case cases[] = {
        {{}, 4}, {{Scan::Up}, 2}, {{Scan::Down}, 1}, {{Scan::Down, Scan::Down}, 4}};
    for (const Case& c : cases) {
        EditorKeys& script = EditorScript();
        script.Ext(Scan::F3).Key(KeyEnter).Ext(Scan::F3).Key(KeyEnter).Ext(Scan::F3).Key(
            KeyEnter);                          // pages 2, 3, 4; on page 4
        script.Ext(Scan::F2);                   // page 3
        script.Press(ModAlt).Ext(Scan::Right);  // Seite
        for (Byte m : c.moves) script.Ext(m);
        script.Key(KeyEnter).Release(ModAlt);
        EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
        EXPECT_EQ(State.PageCount, 4);
        EXPECT_EQ(State.CurrentPage, c.page);
    }
}

TEST(MainLoop, MenuOpensAgainWhileAltStaysHeld) {
    // After a command: the next page is added and the menu is open again on it.
    EditorScript().Press(ModAlt).Ext(Scan::Right).Key(KeyEnter).Key(KeyEnter);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(RowText(1, 47, 10), "Seite:2(2)");
    EXPECT_EQ(AttrAt(11, 1), 0x07);  // Seite, the menu open last, is open again
    // After Esc the same.
    EditorScript().Press(ModAlt).Key(KeyEsc);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowText(1, 1, 11), "  Projekt  ");
    // Alt let go: the page is back as it was.
    const ScreenImage plain = ScreenAfterPlainStart();
    EditorScript().Press(ModAlt).Key(KeyEsc).Release(ModAlt);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(TextScreen(), plain);
}

// F12 opens the menu bar as a held Alt does, where the key reaches the program as a key
// (window, browser, a terminal with exact keys): Right, Enter runs "zur nächsten Seite".
TEST(MainLoop, F12OpensTheMenuBar) {
    EditorScript().Ext(Scan::F12).Ext(Scan::Right).Key(KeyEnter).Key(KeyEnter);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(State.PageCount, 2);
    EXPECT_EQ(State.CurrentPage, 2);
    // Esc leaves it with the page as it was.
    const ScreenImage plain = ScreenAfterPlainStart();
    EditorScript().Ext(Scan::F12).Key(KeyEsc);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(TextScreen(), plain);
}

TEST(MainLoop, TheIdleEditorSleepsUntilAKeyOrAltComes) {
    EditorKeys& keys = EditorScript();
    HeadlessBackend& backend = keys.Backend();
    backend.Key('x', 10'000).Press(ModAlt, 20'000).Key(KeyEsc, 20'010).Release(ModAlt, 20'010);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(RowText(1, 1, 4), "x001");
    ASSERT_EQ(backend.seenAtKey.size(), 2u);
    std::string menuRow;  // what the Esc met: the menu bar, opened by Alt alone
    for (int c = 1; c <= 11; ++c)
        menuRow += static_cast<char>(backend.seenAtKey[1][CellOffset(c, 1)]);
    EXPECT_EQ(menuRow, "  Projekt  ");
    // Over 20 s and the idle minute after them: a few wake-ups, no polling.
    EXPECT_LE(backend.wakeUps, 10);
}

TEST(WindowTitle, NamesTheProjectFile) {
    for (auto [name, title] : {std::pair{"/home/ich/DEMO.ZOK", "DEMO.ZOK – presenter"},
                               {"Neu.ZOK", "Neu.ZOK – presenter"},
                               {"C:\\SHOWS\\REISE.ZOK", "REISE.ZOK – presenter"}})
        EXPECT_EQ(ProjectTitle(name), title);
    EXPECT_EQ(ProjectTitle("/tmp/Grüße.ZOK"_cp), "Grüße.ZOK – presenter");
    // The editor's start gives the display the title of its new project.
    EditorKeys& keys = EditorScript();
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(keys.Backend().title, "Neu.ZOK – presenter");
}

TEST(EndProgram, AsksItsQuestionsAndEndsOnlyWhenBothAreAnswered) {
    struct Case {
        const char* name;
        bool edited;
        std::vector<Byte> answers;
        int exitCode;
        std::string shownAtEnd;  // the question still open when the script ran out
    };
    const Case cases[] = {
        {"saved, asked", false, {}, 99, EndQuestion},
        {"saved, Enter", false, {KeyEnter}, 0, ""},
        {"saved, Esc", false, {KeyEsc}, 99, ""},
        {"unsaved, asked", true, {}, 99, UnsavedQuestion},
        {"unsaved, Enter", true, {KeyEnter}, 99, EndQuestion},
        {"unsaved, Enter, Enter", true, {KeyEnter, KeyEnter}, 0, ""},
        {"unsaved, Esc", true, {KeyEsc}, 99, ""},
        {"unsaved, Enter, Esc", true, {KeyEnter, KeyEsc}, 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorKeys& script = EditorScript();
        if (c.edited) script.Keys("x");
        ChooseProgrammende(script);
        for (Byte k : c.answers) script.Key(k);
        EXPECT_EQ(RunEditor(), c.exitCode);
        for (const std::string& q : {UnsavedQuestion, EndQuestion})
            EXPECT_EQ(ScreenContains(q), q == c.shownAtEnd) << q;
        if (c.exitCode == 0) {
            for (int r = 1; r <= ScreenRows; ++r) EXPECT_EQ(RowTextTrimmed(r), "");
            EXPECT_EQ(AttrAt(1, 1), 15);
            EXPECT_EQ(AttrAt(80, 25), 15);
            EXPECT_EQ(CursorStartLine(), 5);
            EXPECT_EQ(CursorEndLine(), 7);
        } else if (c.shownAtEnd.empty()) {
            // Back in the editor with nothing changed.
            EXPECT_EQ(RowTextTrimmed(1), c.edited ? "x001" : "001");
            EXPECT_EQ(State.ProjectSaved, !c.edited);
        }
    }
}

TEST(EndProgram, AClosedWindowLeavesTheMenuAndAsksTheClosingQuestion) {
    EditorKeys& script = EditorScript().Press(ModAlt).Ext(Scan::Right);
    script.EndRequest().Release(ModAlt);
    EXPECT_EQ(RunEditor(), HeadlessBackend::ScriptEndedCode);
    EXPECT_TRUE(ScreenContains(EndQuestion));
    EXPECT_EQ(RowText(1, 1, 3), "001");  // the menu bar was left
    EditorScript().EndRequest().Key(KeyEnter);
    EXPECT_EQ(RunEditor(), 0);
}

}  // namespace
