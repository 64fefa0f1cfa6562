// "Grafik laden": a chosen picture until Esc, a file that is no picture, and the project's
// name kept on every path.
#include <gtest/gtest.h>

#include "platform/Console.h"
#include "project/PictureLoad.h"
#include "state/ProgramState.h"
#include "tests/project/ProjectFixture.h"
#include "tests/runner/BmpFixtures.h"
#include "tests/support/Scenario.h"
#include "ui/Screen.h"

namespace {

class PictureLoadTest : public ProjectTest {
  protected:
    void SetUp() override {
        ProjectTest::SetUp();
        WriteAt(5, 3, "Seite mit Text");
        page = TextScreen();
        projectName = State.ProjectFileName;
    }
    ScreenImage page{};
    CountedString projectName;
};

TEST_F(PictureLoadTest, APictureStaysUntilEscThenThePageComesBack) {
    ::WriteFile((dir / "BILD.BMP").string(), MakeBmp(BmpRecipe{}));
    Pick(1);  // "..", "BILD.BMP"
    backend->Key('q').Key(KeyEnter).Key(KeyEsc);
    LoadPicture();
    EXPECT_TRUE(backend->scriptDone());  // the picture waited for the Esc
    EXPECT_EQ(CurrentVideoMode(), TextMode80x25);
    EXPECT_EQ(TextScreen(), page);
    EXPECT_EQ(State.ProjectFileName, projectName);
    EXPECT_EQ(CursorStartLine(), 5);  // the editing cursor
    EXPECT_EQ(Graphics().Pixels[479 * 640 + 7], BmpRecipe{}.pixel(7, 479));
    EXPECT_TRUE(std::equal(page.begin(), page.end(), Page(1).Screen()));  // stored first
    EXPECT_EQ(State.ProjectSaved, 1);
}

TEST_F(PictureLoadTest, AFileThatIsNoPictureGivesItsMessageAndThePage) {
    ProjectTest::WriteFile(dir / "TEXT.TXT", "kein Bild");
    Pick(1);
    backend->Key(KeyEnter);  // the message
    LoadPicture();
    EXPECT_TRUE(
        backend->Showed("Diese BMP-Grafikdatei ist defekt oder liegt im falschen Format vor!"));
    EXPECT_EQ(TextScreen(), page);
    EXPECT_EQ(State.ProjectFileName, projectName);
}

TEST_F(PictureLoadTest, EscInTheFileDialogChangesNothing) {
    backend->Key(KeyEsc);
    LoadPicture();
    EXPECT_EQ(TextScreen(), page);
    EXPECT_EQ(State.ProjectFileName, projectName);
}

}  // namespace
