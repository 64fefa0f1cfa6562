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

}  // namespace
