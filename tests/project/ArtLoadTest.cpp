// Art files in the project commands: loaded and added as pages, imported onto a page, and
// turned into a project for the command line.
#include <cstring>
#include <functional>

#include "formats/ArtFiles.h"
#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/ArtLoad.h"
#include "project/ProjectFile.h"
#include "project/TextImport.h"
#include "tests/formats/ArtTestHelpers.h"
#include "tests/project/ProjectFixture.h"
#include "tests/support/Scenario.h"
#include "ui/Screen.h"

namespace {

void ExpectReturns(const std::function<void()>& body) {
    EXPECT_EQ(RunUntilHalt(body), std::nullopt) << "the command waited for a key or halted";
}

// ANSI art of `rows` rows: row r holds "Reihe r" in red on blue.
std::string AnsiRows(int rows) {
    std::string art = "\x1b[31;44m";
    for (int r = 1; r <= rows; ++r) art += "Reihe " + std::to_string(r) + "\r\n";
    return art;
}

TEST_F(ProjectTest, LoadingArtMakesAnUnsavedProjectNamedAfterIt) {
    WriteFile(dir / "bild.txt", AnsiRows(30));  // known by its escapes, not by its name
    State.ProjectSaved = 1;
    Pick(1);
    ExpectReturns([] { EXPECT_TRUE(LoadProject(true)); });
    EXPECT_EQ(State.PageCount, 2);
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_EQ(RowTextTrimmed(1), "Reihe 1");
    EXPECT_EQ(AttrAt(1, 1), 0x14);
    EXPECT_EQ(Page(2).CharAt(7, 5), '3');  // "Reihe 30"
    EXPECT_EQ(Page(2).Attr(), 7);
    EXPECT_EQ(Page(2).JumpData(), "");
    EXPECT_EQ(State.ProjectFileName, Dir() + "bild.ZOK");
    EXPECT_FALSE(State.ProjectSaved);
    // Saving writes the project beside the art, never over it.
    ExpectReturns([] { EXPECT_TRUE(SaveProject(false)); });
    EXPECT_EQ(ReadFile(dir / "bild.txt"), AnsiRows(30));
    EXPECT_EQ(ReadFile(dir / "bild.ZOK").size(), 2u * 4096);
}

TEST_F(ProjectTest, AddingArtAppendsItsPagesAndStopsAtTheLastPage) {
    MakePages(123);
    const std::string before = RecordsOf(1, 123);
    WriteFile(dir / "lang.ans", AnsiRows(100));  // four pages, two of them fit
    Pick(1);
    backend->Key(KeyEnter);  // the notice that no more pages fit
    ExpectReturns([] { EXPECT_TRUE(LoadProject(false)); });
    EXPECT_EQ(State.PageCount, 125);
    EXPECT_EQ(RecordsOf(1, 123), before);
    EXPECT_EQ(Page(124).CharAt(1, 1), 'R');
    EXPECT_EQ(Page(125).CharAt(7, 1), '2');  // "Reihe 26"
    EXPECT_TRUE(backend->Showed("Es kann kein weiteres Bild angefügt werden!"_cp));
    EXPECT_EQ(State.ProjectFileName, Dir() + "lang.ZOK");
    EXPECT_FALSE(State.ProjectSaved);
}

TEST_F(ProjectTest, NoticesOfTheArtAreShownAsPlainNotices) {
    // XBin with a palette of its own and bright backgrounds.
    std::string xb = std::string("XBIN\x1a\x02\x00\x01\x00\x10\x09", 11) + std::string(48, '\x3f') +
                     std::string(
                         "a\xc1"
                         "b\x07",
                         4);
    WriteFile(dir / "farben.xb", xb);
    Pick(1);
    backend->Key(KeyEnter).Key(KeyEnter);
    ExpectReturns([] { EXPECT_TRUE(LoadProject(true)); });
    EXPECT_TRUE(backend->Showed("Helle Hintergrundfarben der Datei blinken hier."_cp));
    EXPECT_TRUE(backend->Showed("Die Farbpalette der Datei wird nicht verwendet."_cp));
    EXPECT_TRUE(backend->Showed("Weiter mit [<─┘]"_cp));
    EXPECT_EQ(CharAt(1, 1), 'a');
    EXPECT_EQ(AttrAt(1, 1), 0xC1);
}

TEST_F(ProjectTest, AFileThatIsNeitherProjectNorArtIsRefusedAsBefore) {
    WriteFile(dir / "notiz.txt", "Nur Text\r\n");
    State.ProjectFileName = "vorher.ZOK";
    Pick(1);
    backend->Key(KeyEsc);
    ExpectReturns([] { EXPECT_FALSE(LoadProject(true)); });
    EXPECT_TRUE(backend->Showed("Die gewählte Datei enthält kein Projekt!"_cp));
    EXPECT_EQ(State.ProjectFileName, "vorher.ZOK");
    EXPECT_EQ(State.PageCount, 1);
}

TEST_F(ProjectTest, AShowStartsOnlyFromAProject) {
    WriteFile(dir / "bild.ans", AnsiRows(3));
    State.AutoRun = 1;
    State.ProjectFileName = "bild.ans";
    backend->Key(KeyEnter);
    ExpectReturns([] { EXPECT_FALSE(LoadProject(true)); });
    EXPECT_TRUE(backend->Showed("Datei: bild.ans ist kein Projekt."));
    EXPECT_FALSE(State.AutoRun);
}

TEST_F(ProjectTest, ImportingArtPutsItsFirstRowsOnThePage) {
    WriteFile(dir / "bild.ans", AnsiRows(27) + "\x1b[1;2H\x1b[5;32mX");
    for (int c = 1; c <= 80; ++c) WriteCell(c, 25, 'p', 0x2A);
    State.ProjectFileName = "projekt.ZOK";
    State.ProjectSaved = 1;
    Pick(1);
    backend->Key(KeyEnter).Key(KeyEnter);  // the question before the page is overwritten
    ExpectReturns(ImportText);
    // The rows below the page are told, with the command that takes all of them.
    EXPECT_TRUE(backend->Showed(
        "Nur die ersten 25 von 27 Zeilen übernommen; alle: Projekt / hinzufügen"_cp));
    EXPECT_EQ(RowTextTrimmed(1), "RXihe 1");
    EXPECT_EQ(AttrAt(2, 1), 0x92);
    EXPECT_EQ(AttrAt(1, 1), 0x14);
    EXPECT_EQ(RowTextTrimmed(25), "Reihe 25");
    EXPECT_EQ(CharAt(80, 25), ' ');  // the art's blanks replace the page's cells
    EXPECT_EQ(AttrAt(80, 25), 7);
    EXPECT_EQ(State.PageCount, 1);
    EXPECT_EQ(State.ProjectFileName, "projekt.ZOK");
    EXPECT_EQ(State.CursorCol, 1);
    EXPECT_FALSE(State.ProjectSaved);
}

TEST_F(ProjectTest, ImportingWideArtTellsWhatWasCut) {
    const auto wide = WithSauce(Bytes(std::string(100, 'w') + "n"), {.Cols = 100, .Rows = 2});
    WriteFile(dir / "breit.ans", std::string(wide.begin(), wide.end()));
    State.ProjectFileName = "projekt.ZOK";
    Pick(1);
    backend->Key(KeyEnter).Key(KeyEnter);  // the question, then the notice
    ExpectReturns(ImportText);
    EXPECT_TRUE(backend->Showed("Von der breiteren Datei werden nur die linken 80 Spalten"));
    EXPECT_EQ(CharAt(80, 1), 'w');
    EXPECT_EQ(CharAt(1, 2), 'n');
    EXPECT_EQ(State.ProjectFileName, "projekt.ZOK");
}

TEST_F(ProjectTest, TheCommandLineTurnsArtIntoAProject) {
    MakePages(3);
    WriteFile(dir / "breit.ans", std::string(90, 'b'));  // wraps at 80 without a record
    std::vector<std::string> messages;
    EXPECT_TRUE(LoadArtAsProject("breit.ans", messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(State.PageCount, 1);
    EXPECT_EQ(Page(1).CharAt(1, 2), 'b');
    EXPECT_EQ(State.ProjectFileName, Dir() + "breit.ZOK");
    EXPECT_FALSE(State.ProjectSaved);

    EXPECT_FALSE(LoadArtAsProject("fehlt.ans", messages));
    EXPECT_EQ(messages, std::vector<std::string>{"Projekt: fehlt.ans nicht gefunden."});
    WriteFile(dir / "notiz.txt", "Text");
    EXPECT_FALSE(LoadArtAsProject("notiz.txt", messages));
    EXPECT_EQ(messages, std::vector<std::string>{"Datei: notiz.txt ist kein Projekt."});
    EXPECT_EQ(State.PageCount, 1) << "a failure leaves the project as it was";
    // An art file named like a project keeps its name for itself.
    WriteFile(dir / "x.ZOK", "\x1b[1mfett");
    EXPECT_TRUE(LoadArtAsProject("x.ZOK", messages));
    EXPECT_EQ(State.ProjectFileName, Dir() + "x.ZOK.ZOK");
}

}  // namespace
