// presenter started with a project on its command line: the show runs at once, without
// its question, and its end ends the program.
#include <gtest/gtest.h>

#include <fstream>

#include "core/MainLoop.h"
#include "core/StartUp.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "state/ProgramState.h"
#include "tests/runner/RunnerFixture.h"

namespace {

class AutoRunStartTest : public ::testing::Test {
  protected:
    void SetUp() override { backend = &FreshCapturing(); }
    void TearDown() override {
        char program[] = "presenter";
        char* argv[] = {program, nullptr};
        SetProgramArguments(1, argv);
    }
    // A project file of pages with the given jump data and first-row texts.
    std::string WriteProject(const std::vector<std::pair<std::string, std::string>>& pages) {
        std::string path = dir.File("SHOW.ZOK");
        std::ofstream f(path, std::ios::binary);
        int n = 0;
        for (const auto& [jump, row1] : pages) {
            PageRecord page;
            MakeBlankPage(page, ++n, 7);
            page.SetJumpData(jump);
            for (std::size_t i = 0; i < row1.size(); ++i)
                page.Screen()[CellOffset(5, 1) + 2 * i] = static_cast<Byte>(row1[i]);
            f.write(reinterpret_cast<const char*>(page.Bytes.data()), PageLayout::Size);
        }
        return path;
    }
    std::optional<int> Start(const std::string& project) {
        static std::string arg;
        arg = project;
        char program[] = "presenter";
        char* argv[] = {program, arg.data(), nullptr};
        SetProgramArguments(2, argv);
        return RunUntilHalt([] {
            InitPresenter();
            StartUp();
            MainLoop();
        });
    }
    // The start that the command line's options ask for.
    std::optional<int> Start(const StartRequest& request) {
        static StartRequest r;
        r = request;
        return RunUntilHalt([] {
            InitPresenter();
            StartUp(r);
            MainLoop();
        });
    }
    CapturingBackend* backend = nullptr;
    ScratchDir dir;
};

TEST_F(AutoRunStartTest, TheShowRunsAtOnceAndItsEndEndsTheProgram) {
    std::string project = WriteProject({{"5=2", "Erste Seite"}, {"X>0", "Zweite Seite"}});
    // The loading window stays a second; Esc on page 1 does not break the show off.
    backend->Key(KeyEsc, 1200).Key('x', 5000);
    EXPECT_EQ(Start(project), 0);
    const PresentedFrame* first = backend->FirstShowing("Erste Seite");
    const PresentedFrame* second = backend->FirstShowing("Zweite Seite");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->AtMs - first->AtMs, 500u);
    EXPECT_EQ(backend->FirstShowing("Der Ablauf des Projekts wird gestartet."), nullptr);
    EXPECT_EQ(backend->FirstShowing("Wollen Sie das Programm wirklich beenden?"), nullptr);
    EXPECT_EQ(backend->FirstShowing("Der Ablauf wurde untergebrochen!"), nullptr);
    EXPECT_EQ(RowTextTrimmed(1), "");  // the closing screen
}

TEST_F(AutoRunStartTest, AShowThatStopsLeavesTheEditorOnItsPage) {
    std::string project = WriteProject({{"5=2", "Erste Seite"}, {"", "Zweite Seite"}});
    backend->Key(KeyEnter, 3000);  // the message of the page without jump data
    EXPECT_EQ(Start(project), HeadlessBackend::ScriptEndedCode);  // the editor waits
    EXPECT_NE(backend->FirstShowing("Diese Seite hat keine Sprungdaten, bitte eintragen."),
              nullptr);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(State.PageCount, 2);
    EXPECT_TRUE(State.AutoRun);
}

TEST_F(AutoRunStartTest, PageStartsTheShowOnItsPageAndAPageThatIsNotThereOnPageOne) {
    std::string project = WriteProject({{"X>0", "Erste Seite"}, {"", "Zweite Seite"}});
    backend->Key(KeyEnter, 3000);  // the page without jump data
    EXPECT_EQ(Start(StartRequest{project, false, 2}), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(backend->FirstShowing("Erste Seite"), nullptr);
    EXPECT_EQ(State.CurrentPage, 2);

    backend = &FreshCapturing();
    backend->Key(KeyEnter, 1500).Key('x', 3000);  // the notice, then X ends the show
    EXPECT_EQ(Start(StartRequest{project, false, 7}), 0);
    EXPECT_NE(backend->FirstShowing("Seite 7 gibt es nicht: das Projekt hat 2 Seiten."), nullptr);
    EXPECT_NE(backend->FirstShowing("Erste Seite"), nullptr);
}

TEST_F(AutoRunStartTest, EditOpensAProjectInTheEditorOnItsPage) {
    std::string project = WriteProject({{"X>0", "Erste Seite"}, {"", "Zweite Seite"}});
    EXPECT_EQ(Start(StartRequest{project, true, 2}), HeadlessBackend::ScriptEndedCode);
    EXPECT_FALSE(State.AutoRun);  // the editor as after "laden": Esc ends a show again
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(State.PageCount, 2);
    EXPECT_TRUE(State.ProjectSaved);
    EXPECT_EQ(RowText(1, 5, 12), "Zweite Seite");
    EXPECT_EQ(backend->FirstShowing(" Information "), nullptr);  // no info screen
}

TEST_F(AutoRunStartTest, EditTurnsAnArtFileIntoANewUnsavedProjectAndWritesNothing) {
    // 30 rows of ANSI art: two pages, the second with the last five rows.
    std::string art = "\x1b[1;33;44mKopf\r\n";
    for (int r = 2; r <= 30; ++r) art += "Zeile " + std::to_string(r) + "\r\n";
    const std::string path = dir.File("Bild.ans");
    std::ofstream(path, std::ios::binary) << art;
    EXPECT_EQ(Start(StartRequest{path, true, 2}), HeadlessBackend::ScriptEndedCode);
    EXPECT_EQ(State.PageCount, 2);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_FALSE(State.ProjectSaved);
    EXPECT_EQ(State.ProjectFileName, dir.File("Bild.ZOK"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("Bild.ZOK")));
    EXPECT_EQ(RowTextTrimmed(1), "Zeile 26");
    GoToPage(1);
    EXPECT_EQ(RowTextTrimmed(1), "Kopf");
    EXPECT_EQ(AttrAt(1, 1), 0x1E);

    // A file that is neither: its message, then the editor with a new project.
    backend = &FreshCapturing();
    std::ofstream(dir.File("notiz.txt")) << "nur Text\n";
    backend->Key(KeyEnter, 100).Key(KeyEnter, 200);  // the message, the info screen
    EXPECT_EQ(Start(StartRequest{dir.File("notiz.txt"), true, 1}),
              HeadlessBackend::ScriptEndedCode);
    // The long name is cut at its front so that the whole sentence fits the box.
    EXPECT_NE(backend->FirstShowing("/notiz.txt ist kein Projekt."), nullptr);
    EXPECT_EQ(State.PageCount, 1);
    EXPECT_TRUE(State.ProjectSaved);
}

}  // namespace
