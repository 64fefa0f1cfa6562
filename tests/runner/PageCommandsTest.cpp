// Finding the page command in row 1, the F10 test, and starting programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "runner/Melody.h"
#include "runner/PageCommands.h"
#include "state/ProgramState.h"
#include "tests/runner/BmpFixtures.h"
#include "tests/runner/RunnerFixture.h"

namespace {

// These tests type a command into the text screen's memory, let the page-command code find it or
// act on it, and then check what the backend recorded. The first group checks the kind and the
// argument found, the next the start of programs, and the last the F10 test with sounds, pictures
// and no command. Keys are scripted before the call that consumes them, because that call returns
// only when its message box, melody or picture is finished. Frames, tones and started programs are
// read afterwards from the same backend, so a test that looks for a new message clears the earlier
// frames first.
class PageCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = &FreshCapturing();
        MakeProject(2);
        InitMelody();
    }
    // An empty text takes the melody off the timer tick, so a test that ends early leaves nothing
    // playing for the next one.
    void TearDown() override { SetMelody(""); }
    // Writes text on the screen (the page being edited) from col of row.
    static void Type(int col, int row, std::string_view text) {
        // A cell is two bytes, character then attribute; only the character is written. The offset
        // simply runs on, so text going past column 80 continues at column 1 of the next row.
        for (std::size_t i = 0; i < text.size(); ++i)
            TextScreen()[CellOffset(col, row) + 2 * i] = static_cast<Byte>(text[i]);
    }
    CapturingBackend* backend = nullptr;
    ScratchDir dir;
};

TEST_F(PageCommandsTest, TheFirstGPOrSOfRowOneDecides) {
    struct Case {
        int col;
        std::string row1;
        PageCommandKind kind;
        std::string argument;
    };
    // Only the first G, P or S is tried: in "Seite 4 SOUND:CDE" that is the S of "Seite", so the
    // later command is not reached. A blank ends the argument, which leaves "SOUND: CEG" a sound
    // command with an empty one. Column 68 is the last start accepted; there PROGRAMMDATEI, 13
    // letters, would just fill columns 68 to 80.
    const Case cases[] = {
        {5, "GRAFIKDATEI:BILD.BMP Der Titel", PictureCommand, "BILD.BMP"},
        {5, "grafikdatei:bild.bmp", PictureCommand, "bild.bmp"},
        {5, "Seite 4 SOUND:CDE", NoCommand, ""},
        {5, "sound:CeG#", SoundCommand, "CeG#"},
        {5, "Programmdatei:/bin/ls -l", ProgramCommand, "/bin/ls"},
        {5, "Programm PROGRAMMDATEI:x", NoCommand, ""},
        {5, "SOUND: CEG", SoundCommand, ""},
        {5, "Ein Bild:", NoCommand, ""},
        {68, "SOUND:CDE", SoundCommand, "CDE"},
        {69, "SOUND:CDE", NoCommand, ""},
    };
    for (const Case& c : cases) {
        MakeProject(2);
        Type(c.col, 1, c.row1);
        // The old value shows that the argument is emptied even when no command is found.
        CountedString argument = "old";
        EXPECT_EQ(FindPageCommand(argument), c.kind) << c.row1 << " at " << c.col;
        EXPECT_EQ(argument, c.argument) << c.row1 << " at " << c.col;
        // The search reads the record, which now holds what the screen shows.
        EXPECT_EQ(Page(1).CharAt(c.col, 1), static_cast<Byte>(c.row1[0]));
    }
}

TEST_F(PageCommandsTest, RelativeNamesNotHereAreTakenFromTheProjectsFolder) {
    namespace fs = std::filesystem;
    const fs::path show = dir.File("Schau"), here = dir.File("hier");
    fs::create_directories(show / "bilder");
    fs::create_directories(here);
    // BILD.BMP, B.BMP and prog exist only beside the project, EIGEN.BMP in both folders, so the
    // expected argument tells which folder was searched first.
    for (const fs::path& f : {show / "BILD.BMP", show / "bilder" / "B.BMP", show / "prog",
                              here / "EIGEN.BMP", show / "EIGEN.BMP"})
        std::ofstream(f) << "x";
    const fs::path oldCwd = fs::current_path();
    fs::current_path(here);
    const std::string dirName = FromFileSystemName(show.string()) + "/";
    const struct {
        std::string row1, argument;
    } cases[] = {
        {"GRAFIKDATEI:BILD.BMP", dirName + "BILD.BMP"},
        {"GRAFIKDATEI:bilder/B.BMP", dirName + "bilder/B.BMP"},
        {"PROGRAMMDATEI:prog", dirName + "prog"},
        {"GRAFIKDATEI:EIGEN.BMP", "EIGEN.BMP"},      // the current directory comes first
        {"GRAFIKDATEI:FEHLT.BMP", "FEHLT.BMP"},      // found nowhere: the name as written
        {"GRAFIKDATEI:/x/BILD.BMP", "/x/BILD.BMP"},  // absolute names stay
        {"SOUND:BILD.BMP", "BILD.BMP"},              // a melody is no file
    };
    for (const auto& c : cases) {
        MakeProject(2);
        State.ProjectFileName = FromFileSystemName((show / "SHOW.ZOK").string());
        Type(1, 1, c.row1);
        CountedString argument;
        FindPageCommand(argument);
        EXPECT_EQ(argument, c.argument) << c.row1;
    }
    // The current directory belongs to the whole process. The EXPECT checks above do not leave the
    // test when they fail, so this line is still reached.
    fs::current_path(oldCwd);
}

TEST_F(PageCommandsTest, TheArgumentRunsOnIntoTheNextRows) {
    // These 20 characters fill columns 61 to 80 exactly; the path goes on in row 2 without a gap
    // until the blank after "BMP".
    Type(61, 1, "GRAFIKDATEI:/tmp/bil");
    Type(1, 2, "der/EINS.BMP und mehr");
    CountedString argument;
    EXPECT_EQ(FindPageCommand(argument), PictureCommand);
    EXPECT_EQ(argument, "/tmp/bilder/EINS.BMP");
    // A word that goes past column 80 is compared on row 2 as well.
    MakeProject(2);
    Type(68, 1, "PROGRAMMDATEI");
    Type(1, 2, ":prog");
    EXPECT_EQ(FindPageCommand(argument), ProgramCommand);
    EXPECT_EQ(argument, "prog");
    // At most 255 characters, and never past the last cell.
    MakeProject(2);
    for (int r = 1; r <= 25; ++r) Type(1, r, std::string(80, 'x'));
    // Typed last, over the first six x. The other 1994 cells hold no blank, so only the length
    // limit can end the argument.
    Type(1, 1, "SOUND:");
    EXPECT_EQ(FindPageCommand(argument), SoundCommand);
    EXPECT_EQ(argument, std::string(255, 'x'));
}

TEST_F(PageCommandsTest, RunProgramGivesTheReasonOfAFailedStart) {
    std::string prog = dir.File("prog");
    WriteFile(prog, {'#', '!', '\n'});
    std::filesystem::permissions(prog, std::filesystem::perms::owner_all);
    Type(10, 20, "Seitentext");
    const ScreenImage page = TextScreen();
    bool clearedForTheProgram = false;
    // The screen has to be examined while the program "runs", since the page is back by the time
    // RunProgram returns. The text written here would show if the page were not restored.
    backend->childRunner = [&](const std::string&) {
        clearedForTheProgram = RowTextTrimmed(20).empty() && AttrAt(40, 12) == 7;
        Type(1, 1, "Ausgabe des Programms");
        return 0;
    };
    EXPECT_TRUE(RunProgram(prog));
    EXPECT_TRUE(clearedForTheProgram);
    ASSERT_EQ(backend->childrenRun.size(), 1u);
    EXPECT_EQ(backend->childrenRun[0], prog);
    EXPECT_EQ(TextScreen(), page);  // the page comes back, whatever the program wrote
    EXPECT_TRUE(backend->scriptDone());

    struct Case {
        std::string path;
        int childStatus;
        std::string reason;
    };
    // The first two paths do not exist and fail although the runner would report 0. The last two
    // use the existing file, so the runner's status decides: 8 gives the memory message, 11 only
    // the bare "!".
    const Case cases[] = {
        {dir.File("fehlt"), 0, "(falscher Dateiname oder Pfad)!"},
        {dir.File("kein/Ordner/prog"), 0, "!"},
        {prog, 8, "(Speichermangel)!"},
        {prog, 11, "!"},
    };
    for (const Case& c : cases) {
        backend->childRunner = [&](const std::string&) { return c.childStatus; };
        // Two cases expect the same text, so a box left from an earlier case would satisfy the
        // search.
        backend->frames.clear();
        backend->Key(KeyEnter);
        EXPECT_FALSE(RunProgram(c.path)) << c.path;
        const PresentedFrame* box =
            backend->FirstShowing("Programm konnte nicht gestartet werden " + c.reason);
        ASSERT_NE(box, nullptr) << c.path;
        EXPECT_TRUE(CapturingBackend::Contains(box->Screen, "Seitentext"));  // over the page
        EXPECT_TRUE(CapturingBackend::Contains(box->Screen, " Weiter mit [<─┘]"_cp));
        EXPECT_EQ(TextScreen(), page);
    }
}

TEST_F(PageCommandsTest, F10PlaysASoundUntilEscAndStopsIt) {
    Type(5, 1, "SOUND:C#");
    // A new melody does not reset the count. From 0 the C sounds on the fourth tick, about 220 ms
    // in, well before the x at 400 ms.
    TickCount = 0;
    backend->Key('x', 400).Key(KeyEsc, 1000);
    TestPageCommands();
    EXPECT_FALSE(MelodyActive);
    ASSERT_GE(backend->tones.size(), 2u);
    // 1193181 / 523 is 2281 in whole numbers, the divisor for C.
    EXPECT_EQ(backend->tones.front().divisor, 1193181u / 523);
    EXPECT_EQ(backend->tones.back().divisor, 0u);
    EXPECT_GE(backend->tones.back().atMs, 1000u);  // the x did not stop it
    EXPECT_EQ(CursorStartLine(), 5);               // the editing cursor (insert mode)
}

TEST_F(PageCommandsTest, F10ShowsAPictureUntilEscThenThePage) {
    std::string pic = dir.File("A.BMP");
    WriteFile(pic, MakeBmp(BmpRecipe{}));
    // A long scratch path may pass column 80; it then continues in row 2, where the argument is
    // still read.
    Type(5, 1, "GRAFIKDATEI:" + pic);
    const ScreenImage page = TextScreen();
    backend->Key(KeyEnter).Key(KeyEsc);
    TestPageCommands();
    EXPECT_EQ(CurrentVideoMode(), TextMode80x25);
    EXPECT_EQ(TextScreen(), page);
    // The call ends in text mode, so only the recorded frames can tell that the picture was on the
    // screen.
    bool pictureBeforeEsc = false;
    for (const PresentedFrame& f : backend->frames)
        if (f.VideoMode == GraphicsMode640x480) pictureBeforeEsc = true;
    EXPECT_TRUE(pictureBeforeEsc);
    // The pixels stay readable after the return to text mode. Row 479 is the bottom row, which a
    // BMP file stores first.
    EXPECT_EQ(Graphics().Pixels[479 * 640 + 1], BmpRecipe{}.pixel(1, 479));

    // A missing picture: its message, then the page again.
    MakeProject(2);
    Type(5, 1, "GRAFIKDATEI:FEHLT.BMP");
    const ScreenImage page2 = TextScreen();
    backend->frames.clear();
    backend->Key(KeyEnter);
    TestPageCommands();
    EXPECT_NE(backend->FirstShowing("Grafikdatei: FEHLT.BMP nicht gefunden!"), nullptr);
    EXPECT_EQ(TextScreen(), page2);
}

TEST_F(PageCommandsTest, F10WithoutACommandDoesNothing) {
    // The first G, P or S here is the S of "Seite", which starts no command word.
    Type(5, 1, "Titel der Seite");
    const ScreenImage page = TextScreen();
    TestPageCommands();
    EXPECT_EQ(TextScreen(), page);
    EXPECT_TRUE(backend->childrenRun.empty());
    EXPECT_TRUE(backend->tones.empty());
}

}  // namespace
