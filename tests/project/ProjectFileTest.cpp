// Saving, loading, appending and new projects on real files in a temporary folder.
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/PictureLoad.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileNames.h"
#include "project/TextImport.h"
#include "tests/project/ProjectFixture.h"
#include "tests/runner/BmpFixtures.h"
#include "tests/support/Scenario.h"
#include "ui/Screen.h"

namespace fs = std::filesystem;

namespace {

// Runs a command that has to come back by itself. RunUntilHalt then yields nullopt, while a
// program that ends yields its exit code, such as the 0 after a hangup further down. The keys must
// be queued before the call, because a command that asks for one more than the script holds fails
// here.
void ExpectReturns(const std::function<void()>& body) {
    EXPECT_EQ(RunUntilHalt(body), std::nullopt) << "the command waited for a key or halted";
}

TEST_F(ProjectTest, SavedPagesLoadBackByteForByte) {
    MakePages(3);
    State.CurrentPage = 2;
    ShowPage(2);
    WriteCell(10, 5, 'X', 0x1E);  // on the screen only: saving stores it first
    State.ProjectSaved = 0;
    ExpectReturns([] { EXPECT_TRUE(SaveProject(false)); });
    const std::string file = ReadFile(dir / "Neu.ZOK");
    // The file is the page records one after another with no header of its own: 3 pages * 4096
    // bytes = 12288. The signature checked next is the start of the first record.
    ASSERT_EQ(file.size(), 12288u);
    EXPECT_EQ(file.substr(0, 4), "ZOK\r");
    EXPECT_EQ(file, RecordsOf(1, 3));
    // Page n starts at byte (n - 1) * 4096, so page 2 starts at 4096. Finding the X there proves
    // that the visible screen went into its record before the records were written.
    EXPECT_EQ(file[4096 + PageLayout::Screen + CellOffset(10, 5)], 'X');
    EXPECT_TRUE(State.ProjectSaved);
    EXPECT_TRUE(backend->ShowedAt(35, 12, "Seite: 3(3)"));
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"Neu.ZOK"});  // no backup, nothing left

    // Cursor and name get values that a load has to replace, so the checks below cannot pass on
    // what the save left behind.
    State.CursorCol = 7;
    State.CursorRow = 9;
    State.ProjectFileName = "vorher";
    Pick(1);  // "..", "Neu.ZOK"
    // The argument chooses between the two kinds of load: true replaces the project, false appends
    // the file's pages to it.
    ExpectReturns([] { EXPECT_TRUE(LoadProject(true)); });
    EXPECT_EQ(State.PageCount, 3);
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_EQ(State.CursorCol, 1);
    EXPECT_EQ(State.CursorRow, 1);
    EXPECT_EQ(RecordsOf(1, 3), file);
    EXPECT_EQ(std::memcmp(TextScreen().data(), Page(1).Screen(), sizeof(ScreenImage)), 0);
    EXPECT_EQ(State.ProjectFileName, Dir() + "Neu.ZOK");
    EXPECT_TRUE(backend->ShowedAt(32, 12, " Seite: 3"));
}

TEST_F(ProjectTest, APartialLastRecordIsAReadErrorAndEscKeepsThePagesBefore) {
    const std::string whole = PatternRecord(1) + PatternRecord(2) + PatternRecord(3);
    WriteFile(dir / "Kaputt.ZOK", whole + std::string(100, 'x'));
    Pick(1);
    backend->Key(KeyEnter).Key(KeyEsc);  // retry fails the same way; then stop
    // Breaking off still counts as a load, because three whole pages came in. A load that gets no
    // page at all returns false.
    ExpectReturns([] { EXPECT_TRUE(LoadProject(true)); });
    EXPECT_TRUE(backend->Showed("Es gibt Probleme beim Laden von Disk!"));
    // The counter names the page being read, so it reaches 4 although the fourth record never
    // becomes a page and PageCount stays at 3.
    EXPECT_TRUE(backend->ShowedAt(32, 12, " Seite: 4"));
    EXPECT_EQ(State.PageCount, 3);
    EXPECT_EQ(RecordsOf(1, 3), whole);
    // Both keys being used up shows that Enter really led to a second attempt and a second
    // message, which the Esc then answered.
    EXPECT_TRUE(backend->scriptDone());
}

TEST_F(ProjectTest, OnlyAFirstLineOfExactlyZOKIsAProject) {
    // The line has to end right after the three capitals, and either a carriage return or 0x1A
    // ends it. "ZOKX" runs on, "ZO\rK" ends one letter early, and lower case does not count.
    struct Case {
        std::string start;
        bool project;
    } cases[] = {{"ZOK\r", true},  {"ZOK\x1A", true}, {"ZOKX", false},
                 {"ZO\rK", false}, {"zok\r", false},  {"\rZOK", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::string bytes = PatternRecord(7);
        bytes.replace(0, 4, c.start);
        WriteFile(dir / "Datei.ZOK", bytes);
        State.ProjectFileName = "vorher";
        Pick(1);
        // Only the refusal waits for a key. After a good load the Esc would be left over in the
        // script.
        if (!c.project) backend->Key(KeyEsc);
        ExpectReturns([&] { EXPECT_EQ(LoadProject(true), c.project); });
        EXPECT_EQ(backend->Showed("Die gewählte Datei enthält kein Projekt!"_cp), !c.project);
        // The chosen name becomes the project's name only once the file has proved to be a
        // project; a refused file leaves the old name standing.
        EXPECT_EQ(State.ProjectFileName, c.project ? Dir() + "Datei.ZOK" : "vorher");
        EXPECT_EQ(State.PageCount, 1);
        // Showed searches the collected screens, so a message from this case would otherwise count
        // as shown in the next one.
        backend->screens.clear();
    }
}

TEST_F(ProjectTest, AddingTwoPagesToFiveGivesSevenUnderTheAddedName) {
    MakePages(5);
    const std::string before = RecordsOf(1, 5);
    // Starting from a saved project makes the later false the work of the append itself, and
    // leaves no unsaved work to ask about.
    State.ProjectSaved = 1;
    const std::string added = PatternRecord(10) + PatternRecord(11);
    WriteFile(dir / "Zwei.ZOK", added);
    Pick(1);
    ExpectReturns([] { EXPECT_TRUE(LoadProject(false)); });
    EXPECT_EQ(State.PageCount, 7);
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_EQ(RecordsOf(1, 5), before);
    EXPECT_EQ(RecordsOf(6, 7), added);
    EXPECT_EQ(State.ProjectFileName, Dir() + "Zwei.ZOK");
    EXPECT_FALSE(State.ProjectSaved) << "the combined project is not saved anywhere yet";
    EXPECT_TRUE(backend->ShowedAt(32, 12, " Seite: 6"));
    EXPECT_TRUE(backend->ShowedAt(32, 12, " Seite: 7"));
    // The file ends exactly on a record boundary after page 7. That is a normal end, so no eighth
    // page is announced and no read error appears.
    EXPECT_FALSE(backend->Showed(" Seite: 8"));
    EXPECT_FALSE(backend->Showed("überschrieben"_cp));
}

TEST_F(ProjectTest, LoadingOverUnsavedWorkAsksAndEscKeepsEverything) {
    MakePages(2);
    State.CurrentPage = 2;
    ShowPage(2);
    // This cell exists only on the screen. The check of page 2 at the end finds it in the record,
    // so the screen is stored even when the load is then refused.
    WriteCell(5, 5, 'E', 0x4E);
    State.ProjectSaved = 0;
    State.ProjectFileName = "vorher.ZOK";
    const ScreenImage screen = TextScreen();
    WriteFile(dir / "Anders.ZOK", PatternRecord(9));
    Pick(1);
    backend->Key(KeyEsc);
    ExpectReturns([] { EXPECT_FALSE(LoadProject(true)); });
    EXPECT_TRUE(backend->Showed("Das sichtbare Projekt wird beim Laden überschrieben!"_cp));
    EXPECT_EQ(State.PageCount, 2);
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(TextScreen(), screen);
    EXPECT_EQ(State.ProjectFileName, "vorher.ZOK");
    EXPECT_EQ(Page(2).CharAt(5, 5), 'E');
}

TEST_F(ProjectTest, TheSecondSaveLeavesTheFirstVersionInTheBackup) {
    MakePages(2);
    ExpectReturns([] { EXPECT_TRUE(SaveProject(false)); });
    const std::string first = ReadFile(dir / "Neu.ZOK");
    // The first save has no earlier version to keep, so a backup appears only from the second save
    // on.
    EXPECT_FALSE(fs::exists(dir / "Neu.BAK"));
    WriteCell(1, 1, 'Q', 7);
    ExpectReturns([] { EXPECT_TRUE(SaveProject(false)); });
    EXPECT_EQ(ReadFile(dir / "Neu.BAK"), first);
    EXPECT_EQ(ReadFile(dir / "Neu.ZOK"), RecordsOf(1, 2));
    // Column 1, row 1 is the first cell, so its character sits at the very start of the screen
    // part of page 1.
    EXPECT_EQ(ReadFile(dir / "Neu.ZOK")[PageLayout::Screen], 'Q');
    EXPECT_EQ((Entries(dir)), (std::vector<std::string>{"Neu.BAK", "Neu.ZOK"}));
}

TEST_F(ProjectTest, SaveUnderOffersTheNameWithoutExtensionAndAddsZOK) {
    struct Case {
        // ZOK is added only where the typed name has no extension of its own, and a step into a
        // folder and back out is resolved before the name is kept.
        std::string typed, saved;
    } cases[] = {{"TEST", "TEST.ZOK"}, {"TEST.TXT", "TEST.TXT"}, {"Unter/../Name", "Name.ZOK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        State.ProjectFileName = Dir() + "Neu.ZOK";
        const CountedString offered = Dir() + "Neu";
        // The box opens with the offered name in it and typed characters are appended, so the old
        // name has to be deleted first, one backspace for each character.
        for (std::size_t i = 0; i < offered.size(); ++i) backend->Key(KeyBackspace);
        backend->Keys(c.typed).Key(KeyEnter);
        ExpectReturns([] { EXPECT_TRUE(SaveProject(true)); });
        EXPECT_TRUE(backend->Showed("Dateiname:   " + offered + " "));
        EXPECT_EQ(State.ProjectFileName, Dir() + c.saved);
        EXPECT_EQ(ReadFile(dir / c.saved), RecordsOf(1, 1));
        backend->screens.clear();
    }
    // Esc in the name box: the name as it was, extension and all; nothing written.
    State.ProjectFileName = Dir() + "Neu.ZOK";
    State.ProjectSaved = 0;
    // Without backspaces the box holds the offered name plus ANDERS, which is why NeuANDERS.ZOK is
    // the file that a wrongly accepted Esc would create.
    backend->Keys("ANDERS").Key(KeyEsc);
    ExpectReturns([] { EXPECT_FALSE(SaveProject(true)); });
    EXPECT_EQ(State.ProjectFileName, Dir() + "Neu.ZOK");
    EXPECT_FALSE(fs::exists(dir / "Neu.ZOK"));
    EXPECT_FALSE(fs::exists(dir / "NeuANDERS.ZOK"));
    EXPECT_FALSE(State.ProjectSaved);
}

TEST_F(ProjectTest, ALongNameIsOfferedSoThatTheBoxFitsTheScreen) {
    const std::string inside(60, 'n');
    const std::string outside = "/" + std::string(70, 'o') + "/" + std::string(20, 'p');
    // The label takes 13 cells, so the 60 letters of the first name give 73 and fit into 80
    // columns without the folder. The second path is 1 + 70 + 1 + 20 = 92 characters long, and
    // only its last 20 are offered.
    struct Case {
        CountedString project, offered;
    } cases[] = {
        {Dir() + inside + ".ZOK", inside},         // relative to the current directory
        {outside + ".ZOK", std::string(20, 'p')},  // only the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        State.ProjectFileName = c.project;
        backend->Key(KeyEnter);
        ExpectReturns([] { EXPECT_TRUE(SaveProject(true)); });
        EXPECT_TRUE(backend->Showed("Dateiname:   " + c.offered + " "));
        // An accepted name without a folder is taken relative to the current directory. For the
        // second case this means that the project moves there from the folder it was named in.
        EXPECT_EQ(State.ProjectFileName, Dir() + c.offered + ".ZOK");
        EXPECT_TRUE(fs::exists(dir / (c.offered + ".ZOK")));
    }
    // An empty name is refused and asked again.
    State.ProjectFileName = Dir() + "Neu.ZOK";
    // Three backspaces remove "Neu" and leave no file name. The first Enter submits that, the
    // second answers the message, and the Esc leaves the name box that has opened again.
    for (int i = 0; i < 3; ++i) backend->Key(KeyBackspace);
    backend->Key(KeyEnter).Key(KeyEnter).Key(KeyEsc);
    ExpectReturns([] { EXPECT_FALSE(SaveProject(true)); });
    EXPECT_TRUE(backend->Showed("Projekt kann nicht gespeichert werden!"));
    // Adding the extension to an empty name would make a file called just ".ZOK", so the name has
    // to be checked before the extension is added.
    EXPECT_FALSE(fs::exists(dir / ".ZOK"));
    EXPECT_EQ(State.ProjectFileName, Dir() + "Neu.ZOK");
}

TEST_F(ProjectTest, ANewProjectAsksOverUnsavedWork) {
    MakePages(3);
    State.ProjectSaved = 0;
    State.ProjectFileName = "alt.ZOK";
    // The cursor starts away from column 1, so that the 1 expected below can only come from the
    // new project.
    State.CursorCol = 4;
    backend->Key(KeyEsc);
    ExpectReturns(NewProject);
    EXPECT_EQ(State.PageCount, 3);
    EXPECT_EQ(State.ProjectFileName, "alt.ZOK");
    backend->Key(KeyEnter);
    ExpectReturns(NewProject);
    EXPECT_TRUE(backend->Showed("Das sichtbare Projekt wird überschrieben!"_cp));
    EXPECT_EQ(State.PageCount, 1);
    EXPECT_EQ(State.CurrentPage, 1);
    EXPECT_EQ(State.CursorCol, 1);
    EXPECT_EQ(RowText(1, 1, 4), "001 ");
    EXPECT_EQ(State.ProjectFileName, Dir() + "Neu.ZOK");
    EXPECT_TRUE(State.ProjectSaved) << "a blank page holds no work, as at the start";
}

// A file system that fills up during the save, and a limit on the file size: either way
// the save fails at a later page, the user gives up, and the first version stays whole.
TEST_F(ProjectTest, AFailedWriteLeavesThePreviousVersionWhole) {
    // start returns false where the fault cannot be produced, for example when mounting is not
    // permitted, and the case is then skipped. stop has to undo what start did, since a limit on
    // the process would also hit the tests that follow.
    struct Fault {
        const char* name;
        std::function<bool(const fs::path&)> start;
        std::function<void(const fs::path&)> stop;
    } faults[] = {
        {"full tmpfs",
         [](const fs::path& d) {
             fs::create_directory(d);
             // 28k is room for seven pages. The first version takes four and leaves three, so a
             // new version of five pages cannot be written beside it, and the old one has to stay
             // until the new one is complete.
             return ::mount("tmpfs", d.c_str(), "tmpfs", 0, "size=28k") == 0;
         },
         [](const fs::path& d) { ::umount(d.c_str()); }},
        {"file size limit",
         [](const fs::path& d) {
             fs::create_directory(d);
             // By default this signal ends the process when a write passes the limit. Ignored, it
             // lets the write fail with an error that the save can report.
             std::signal(SIGXFSZ, SIG_IGN);
             // The limit lies between the two versions: four pages are 16384 bytes and fit, five
             // are 20480 and do not. Only the soft limit is lowered, so that it can be raised
             // again afterwards.
             rlimit limit{20000, RLIM_INFINITY};
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         [](const fs::path&) {
             rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        const fs::path place = dir / f.name;
        if (!f.start(place)) {
            std::cout << "skipped: " << f.name << " cannot be set up here\n";
            continue;
        }
        MakePages(4);
        State.ProjectFileName = FromFileSystemName(place.string()) + "/Neu.ZOK";
        ExpectReturns([] { EXPECT_TRUE(SaveProject(false)); });
        const std::string first = ReadFile(place / "Neu.ZOK");
        EXPECT_EQ(first.size(), 4u * 4096);
        // A fifth page and a change: the new version no longer fits.
        State.PageTable[5] = std::make_unique<PageRecord>();
        // Slot n of the table holds page n and owns its record. The record has to exist before it
        // is filled, and PageCount goes up only afterwards.
        MakeBlankPage(*State.PageTable[5], 5, 7);
        State.PageCount = 5;
        WriteCell(2, 2, 'N', 7);
        State.ProjectSaved = 0;
        backend->Key(KeyEnter).Key(KeyEsc);  // the retry fails as well; give up
        ExpectReturns([] { EXPECT_FALSE(SaveProject(false)); });
        EXPECT_TRUE(backend->Showed("Es gibt Probleme beim Speichern auf Disk!"));
        EXPECT_FALSE(State.ProjectSaved);
        EXPECT_EQ(ReadFile(place / "Neu.ZOK"), first);
        // Neither a half-written file nor a backup may remain: the old version becomes a backup
        // only when a complete new one takes its place.
        EXPECT_EQ(Entries(place), std::vector<std::string>{"Neu.ZOK"});
        // Stopping comes after the file checks, because unmounting the tmpfs takes its files with
        // it.
        f.stop(place);
        backend->screens.clear();
    }
}

TEST_F(ProjectTest, AFolderThatIsAFileCannotBeSavedInAndNothingChanges) {
    WriteFile(dir / "Datei", "Inhalt");
    // The path leads through a plain file, so nothing can be created there at all, unlike a write
    // that breaks off midway and gets a different message.
    State.ProjectFileName = Dir() + "Datei/Neu.ZOK";
    State.ProjectSaved = 0;
    backend->Key(KeyEnter).Key(KeyEsc);
    ExpectReturns([] { EXPECT_FALSE(SaveProject(false)); });
    EXPECT_TRUE(backend->Showed("Projekt kann nicht gespeichert werden!"));
    EXPECT_EQ(State.ProjectFileName, Dir() + "Datei/Neu.ZOK");
    EXPECT_FALSE(State.ProjectSaved);
    EXPECT_EQ(ReadFile(dir / "Datei"), "Inhalt");
}

TEST_F(ProjectTest, AReadOnlyProjectLoadsButIsNeverReplaced) {
    const std::string pages = PatternRecord(3) + PatternRecord(4);
    WriteFile(dir / "Fest.ZOK", pages);
    // The existing backup is bait: a save that rotated the files before noticing the write
    // protection would replace this text.
    WriteFile(dir / "Fest.BAK", "alt");
    // On POSIX systems, renaming over a file needs write permission for the folder and not for the
    // file, so the save has to look at the file's own mode to respect it.
    fs::permissions(dir / "Fest.ZOK", fs::perms::owner_read | fs::perms::group_read);
    Pick(2);  // "..", "Fest.BAK", "Fest.ZOK"
    ExpectReturns([] { EXPECT_TRUE(LoadProject(true)); });
    EXPECT_EQ(State.PageCount, 2);
    EXPECT_EQ(RecordsOf(1, 2), pages);
    // F1 is refused with the reason; Esc leaves everything as it was.
    backend->Key(KeyEsc);
    ExpectReturns([] { EXPECT_FALSE(SaveProject(false)); });
    EXPECT_TRUE(
        backend->Showed("Projekt ist schreibgeschützt und kann nicht gespeichert werden!"_cp));
    EXPECT_TRUE(backend->Showed("Speichern unter mit [<─┘]"_cp));
    EXPECT_EQ(State.ProjectFileName, Dir() + "Fest.ZOK");
    EXPECT_EQ(ReadFile(dir / "Fest.ZOK"), pages);
    EXPECT_EQ(ReadFile(dir / "Fest.BAK"), "alt");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Fest.BAK", "Fest.ZOK"}));
    // Enter there asks for another name, which saves; a read-only name asks again.
    backend->screens.clear();
    // This Enter answers the refusal and opens the name box with the old name offered. " Kopie" is
    // appended to it and the extension added, which gives "Fest Kopie.ZOK".
    backend->Key(KeyEnter);
    for (char c : std::string(" Kopie")) backend->Key(static_cast<Byte>(c));
    backend->Key(KeyEnter);
    ExpectReturns([] { EXPECT_TRUE(SaveProject(false)); });
    EXPECT_TRUE(backend->Showed(" Projekt speichern "));
    EXPECT_EQ(State.ProjectFileName, Dir() + "Fest Kopie.ZOK");
    EXPECT_EQ(ReadFile(dir / "Fest Kopie.ZOK"), pages);
    EXPECT_EQ(ReadFile(dir / "Fest.ZOK"), pages);
    EXPECT_EQ(ReadFile(dir / "Fest.BAK"), "alt");
}

TEST_F(ProjectTest, AFolderThatRefusesWritingOffersAnotherName) {
    const fs::path locked = dir / "fest";
    fs::create_directory(locked);
    // A read-only mount refuses writes from root as well, which permission bits on the folder
    // would not do.
    if (::mount("tmpfs", locked.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0) {
        std::cout << "skipped: no read-only mount here\n";
        return;
    }
    State.ProjectFileName = FromFileSystemName(locked.string()) + "/Neu.ZOK";
    State.ProjectSaved = 0;
    backend->Key(KeyEnter);
    // The count only has to reach the length of the offered name, so that "Anders" ends up alone
    // in the box.
    for (int i = 0; i < 30; ++i) backend->Key(KeyBackspace);  // the offered name, whatever it is
    for (char c : std::string("Anders")) backend->Key(static_cast<Byte>(c));
    backend->Key(KeyEnter);
    ExpectReturns([] { EXPECT_TRUE(SaveProject(false)); });
    ::umount(locked.c_str());
    EXPECT_TRUE(backend->Showed("Der Ordner erlaubt kein Schreiben: Projekt nicht gespeichert!"));
    // The new name carries no folder, so the project is saved in the current directory and not in
    // the locked one.
    EXPECT_EQ(State.ProjectFileName, Dir() + "Anders.ZOK");
    EXPECT_EQ(ReadFile(dir / "Anders.ZOK"), RecordsOf(1, State.PageCount));
}

TEST_F(ProjectTest, LoadingStopsAt125PagesWithANotice) {
    std::string big;
    for (int i = 1; i <= 130; ++i) big += PatternRecord(i);
    WriteFile(dir / "Gross.ZOK", big);
    Pick(1);
    backend->Key(KeyEnter);
    ExpectReturns([] { EXPECT_TRUE(LoadProject(true)); });
    EXPECT_TRUE(backend->Showed("Mehr als 125 Seiten können nicht geladen werden!"_cp));
    EXPECT_EQ(State.PageCount, 125);
    EXPECT_EQ(RecordsOf(1, 125), big.substr(0, 125 * 4096));

    // With 120 pages present only five more fit, so the file's first five records become pages 121
    // to 125 and the notice appears again.
    MakePages(120);
    Pick(1);
    backend->Key(KeyEnter);
    ExpectReturns([] { EXPECT_TRUE(LoadProject(false)); });
    EXPECT_EQ(State.PageCount, 125);
    EXPECT_EQ(RecordsOf(121, 125), big.substr(0, 5 * 4096));
    EXPECT_TRUE(backend->scriptDone());

    // A full project adds nothing and keeps its own name, so F1 cannot write over the other.
    State.ProjectFileName = Dir() + "Voll.ZOK";
    State.ProjectSaved = 1;
    Pick(1);
    backend->Key(KeyEnter);
    // Nothing was added, so the load reports false and the project still counts as saved, in
    // contrast to an append that brought in at least one page.
    ExpectReturns([] { EXPECT_FALSE(LoadProject(false)); });
    EXPECT_EQ(State.PageCount, 125);
    EXPECT_EQ(State.ProjectFileName, Dir() + "Voll.ZOK");
    EXPECT_TRUE(State.ProjectSaved);
    EXPECT_TRUE(backend->scriptDone());
}

TEST_F(ProjectTest, ALoadWithoutAnyPageLeavesOneBlankPageAndNoShow) {
    // The signature is right, but the file has only 104 of the 4096 bytes of a record. It passes
    // as a project and then fails on its first page.
    WriteFile(dir / "Leer.ZOK", "ZOK\r" + std::string(100, 'x'));
    MakePages(3);
    Pick(1);
    backend->Key(KeyEsc);  // at the read error of the first record
    ExpectReturns([] { EXPECT_FALSE(LoadProject(true)); });
    EXPECT_EQ(State.PageCount, 1);
    EXPECT_EQ(RowText(1, 1, 4), "001 ");
    EXPECT_EQ(State.ProjectFileName, Dir() + "Leer.ZOK");

    // Started with it on the command line: the editor starts instead of the show.
    State.PageTable[1].reset();
    // No page at all is the state before a project from the command line has been read; the name
    // is set directly and no file dialog is involved.
    State.PageCount = 0;
    State.ProjectSaved = 1;  // as at the start
    State.AutoRun = 1;
    State.ProjectFileName = "Leer.ZOK";
    backend->Key(KeyEsc);
    ExpectReturns([] { EXPECT_FALSE(LoadProject(true)); });
    EXPECT_FALSE(State.AutoRun);
    // Unlike the load from the editor above, a failed start leaves the page count at 0. It also
    // clears AutoRun and falls back to the default name, so a later save cannot hit the damaged
    // file.
    EXPECT_EQ(State.PageCount, 0);
    EXPECT_EQ(State.ProjectFileName, Dir() + "NEU.ZOK");
}

TEST_F(ProjectTest, AutoRunReportsAMissingFileOrANonProjectByTheNameAsTyped) {
    WriteFile(dir / "text.txt", "hallo\r\n");
    const std::string longName(100, 'l');
    struct Case {
        std::string name, message;
    } cases[] = {
        {"fehlt.ZOK", "Projekt: fehlt.ZOK nicht gefunden."},
        {"./text.txt", "Datei: ./text.txt ist kein Projekt."},
        // A long name is cut at its start so that the box fits the screen.
        {longName, "Projekt: ..." + longName.substr(0, 48) + " nicht gefunden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut name reaches the limit exactly: 9 for "Projekt: ", 3 dots, 48 letters and 16 for
        // " nicht gefunden." make 76.
        ASSERT_LE(c.message.size(), 76u);
        State.PageCount = 0;
        State.AutoRun = 1;
        State.ProjectFileName = c.name;
        backend->Key(KeyEnter);
        ExpectReturns([] { EXPECT_FALSE(LoadProject(true)); });
        EXPECT_TRUE(backend->Showed(c.message));
        EXPECT_FALSE(State.AutoRun);
        EXPECT_EQ(State.ProjectFileName, Dir() + "NEU.ZOK");
        // This text stands in the top line of the file dialog. A failed automatic start must not
        // open the dialog.
        EXPECT_FALSE(backend->Showed("[A|B|C|D|E|ESC]"));
        backend->screens.clear();
    }
    // A readable project loads without any dialog and stays in AutoRun mode.
    WriteFile(dir / "Show.ZOK", PatternRecord(1) + PatternRecord(2));
    State.PageCount = 0;
    State.AutoRun = 1;
    State.ProjectFileName = "Show.ZOK";
    // No key is queued here, so any question or dialog on this path would make the call fail.
    ExpectReturns([] { EXPECT_TRUE(LoadProject(true)); });
    EXPECT_TRUE(State.AutoRun);
    EXPECT_EQ(State.PageCount, 2);
    EXPECT_EQ(State.ProjectFileName, Dir() + "Show.ZOK");
}

TEST_F(ProjectTest, TheEmergencySaveWritesTheRecoveryFileBesideTheProject) {
    MakePages(2);
    State.CurrentPage = 2;
    ShowPage(2);
    WriteCell(3, 3, 'N', 0x4F);  // typed, not yet stored
    State.ProjectSaved = 0;
    State.ProjectFileName = Dir() + "Mein.ZOK";
    WriteFile(dir / "Mein.ZOK", "die alte Fassung");
    // The handler returns the reason for a failure as text, and an empty text means that the work
    // was written.
    EXPECT_EQ(RunEmergencyHandler(), "");
    EXPECT_EQ(ReadFile(dir / "Mein.SAV"), RecordsOf(1, 2));
    EXPECT_EQ(Page(2).CharAt(3, 3), 'N');
    EXPECT_EQ(ReadFile(dir / "Mein.ZOK"), "die alte Fassung");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Mein.SAV", "Mein.ZOK"}));
    // Where nothing can be written beside the project, the current directory keeps it.
    fs::remove(dir / "Mein.SAV");
    fs::create_directory(dir / "hier");
    fs::current_path(dir / "hier");
    WriteFile(dir / "Ordner", "eine Datei");
    // "Ordner" is a plain file, so nothing can be created below it and the save has to fall back
    // to the current directory.
    State.ProjectFileName = Dir() + "Ordner/Mein.ZOK";
    EXPECT_EQ(RunEmergencyHandler(), "");
    std::vector<std::string> here = Entries(dir / "hier");
    ASSERT_EQ(here.size(), 1u);
    // The fallback name keeps the project's name in front and the extension at the end, with
    // something between them that sets it apart from the recovery file of a project that lives in
    // this folder.
    EXPECT_TRUE(here[0].starts_with("Mein.") && here[0].ends_with(".SAV")) << here[0];
    EXPECT_NE(here[0], "Mein.SAV") << "a name that no project of the folder has";
    EXPECT_EQ(ReadFile(dir / "hier" / here[0]), RecordsOf(1, 2));
    // Nowhere to write (the current directory is gone, the state folder cannot be made):
    // the reason names the file.
    ::setenv("XDG_STATE_HOME", (dir / "Ordner" / "state").c_str(), 1);
    fs::create_directory(dir / "weg");
    fs::current_path(dir / "weg");
    // Linux allows the current directory to be removed. The process stays in it, but no file can
    // be created there any more, which closes the second way out too.
    fs::remove(dir / "weg");
    EXPECT_FALSE(EmergencySave());
    EXPECT_NE(RunEmergencyHandler().find("Ordner/Mein.SAV"), std::string::npos);
    ::unsetenv("XDG_STATE_HOME");
    // The process has to return to an existing folder before anything asks for the current
    // directory again, since that query fails in a removed one.
    fs::current_path(dir);

    fs::remove(dir / "hier" / here[0]);
    State.ProjectFileName = Dir() + "Mein.ZOK";
    State.ProjectSaved = 1;  // nothing to keep
    RunEmergencyHandler();
    EXPECT_FALSE(fs::exists(dir / "Mein.SAV"));
}

// Each command has already been given another file's name when it waits once more. If that name
// stood in State.ProjectFileName at that moment, the recovery would be written as BILD.SAV, for
// instance, and not be found beside Mein.ZOK.
TEST_F(ProjectTest, ARecoveryWhileAChosenFileIsHandedOverIsNamedAfterTheProject) {
    auto Bytes = [](const std::vector<Byte>& v) { return std::string(v.begin(), v.end()); };
    struct Case {
        const char* where;  // the wait in which the program is ended from outside
        const char* chosen;
        std::string contents;
        void (*command)();
        const char* typed;  // after the choice or the name box
    } cases[] = {
        {"Grafik laden: the picture shown", "BILD.BMP", Bytes(MakeBmp(BmpRecipe{})),
         [] { LoadPicture(); }, ""},
        {"Text importieren: asked before the page is overwritten", "text.txt", "Zeile\r\n",
         [] { ImportText(); }, ""},
        {"laden: asked before the unsaved project goes", "Other.ZOK", PatternRecord(5),
         [] { LoadProject(true); }, ""},
        {"speichern unter: a read-only name refused", "Mein Fest.ZOK", PatternRecord(5),
         [] { SaveProject(true); }, " Fest\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A Mein.SAV left by the previous case would come before "text.txt" or "Other.ZOK" in the
        // dialog, and Pick(1) would choose it.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        WriteFile(dir / c.chosen, c.contents);
        if (std::string(c.typed).empty()) {
            Pick(1);  // "..", the chosen file
        } else {
            // The target is write-protected so that saving under its name stops at the refusal and
            // waits. " Fest" is appended to the offered "Mein", and the \r is the Enter that
            // submits it.
            fs::permissions(dir / c.chosen, fs::perms::owner_read);
            for (char k : std::string(c.typed)) backend->Key(static_cast<Byte>(k));
        }
        MakePages(2);
        State.ProjectSaved = 0;
        State.ProjectFileName = Dir() + "Mein.ZOK";
        // The hangup is queued behind the keys, so it arrives in the first wait after the choice.
        // The program then ends with code 0, which is why ExpectReturns cannot be used here.
        backend->Event({ScriptEvent::Hangup, 0});
        EXPECT_EQ(RunUntilHalt(c.command), 0);
        EXPECT_TRUE(ReadFile(dir / "Mein.SAV") == RecordsOf(1, 2));  // the work, whole
        std::vector<std::string> expected{c.chosen, "Mein.SAV"};
        // The chosen file can sort before or after the recovery file: the space in "Mein Fest.ZOK"
        // comes before the dot of "Mein.SAV", while "text.txt" comes after it.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(dir), expected);
    }
}

TEST_F(ProjectTest, ARecoveryFileIsOfferedAtTheStartUntilItIsLoadedOrRemoved) {
    const std::string project = PatternRecord(1) + PatternRecord(2);
    const std::string recovered = PatternRecord(7) + PatternRecord(8) + PatternRecord(9);
    const auto now = fs::file_time_type::clock::now();
    struct Case {
        const char* name;
        // The first key answers the question whether to load. After an Esc a second question
        // follows, where Enter removes the recovery file and Esc keeps it.
        std::vector<Byte> keys;
        int recoveryAge;  // seconds older than the project (negative: newer)
        bool sameAsProject;
        bool asked, loaded, kept;
    } cases[] = {
        {"loaded", {KeyEnter}, -60, false, true, true, true},
        {"kept for later", {KeyEsc, KeyEsc}, -60, false, true, false, true},
        {"removed", {KeyEsc, KeyEnter}, -60, false, true, false, false},
        // Kept, and the project saved since: the work is still only in the recovery file.
        {"older than the project", {KeyEsc, KeyEsc}, 60, false, true, false, true},
        {"holding the project itself", {}, -60, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "Mein.ZOK", project);
        WriteFile(dir / "Mein.SAV", c.sameAsProject ? project : recovered);
        fs::last_write_time(dir / "Mein.ZOK", now - std::chrono::seconds(600));
        // The project is 600 seconds old, so -60 makes the recovery file 540 seconds old and
        // newer, and 60 makes it 660 and older. Both are offered: different contents decide, not
        // the times.
        fs::last_write_time(dir / "Mein.SAV", now - std::chrono::seconds(600 + c.recoveryAge));
        MakePages(2);
        State.ProjectFileName = Dir() + "Mein.ZOK";
        State.ProjectSaved = 1;
        backend->screens.clear();
        for (Byte k : c.keys) backend->Key(k);
        ExpectReturns([] { OfferRecoveryFile(); });
        EXPECT_TRUE(backend->scriptDone());
        EXPECT_EQ(backend->Showed("Ungespeicherte Änderungen in Mein.SAV gefunden. Laden?"_cp),
                  c.asked);
        EXPECT_EQ(State.PageCount, c.loaded ? 3 : 2);
        if (c.loaded) {
            EXPECT_EQ(RecordsOf(1, 3), recovered);
            EXPECT_FALSE(State.ProjectSaved);  // the recovered work is not in the project yet
        }
        // The loaded pages still belong to Mein.ZOK. If the name changed to the recovery file, the
        // next save would go there and the project would never receive the work.
        EXPECT_EQ(State.ProjectFileName, Dir() + "Mein.ZOK");
        EXPECT_EQ(fs::exists(dir / "Mein.SAV"), c.kept);
        EXPECT_EQ(ReadFile(dir / "Mein.ZOK"), project);
        if (c.loaded) {
            // Saved into the project, the recovery file has done its job.
            ExpectReturns([] { EXPECT_TRUE(SaveProject(false)); });
            EXPECT_EQ(ReadFile(dir / "Mein.ZOK"), recovered);
            EXPECT_FALSE(fs::exists(dir / "Mein.SAV"));
        }
        // Only the case that saved has made a backup; where there is none, remove simply returns
        // false.
        fs::remove(dir / "Mein.BAK");
    }
    // Loading a project in the editor offers its recovery file as well.
    WriteFile(dir / "Mein.SAV", recovered);
    fs::last_write_time(dir / "Mein.ZOK", now - std::chrono::seconds(600));
    backend->screens.clear();
    Pick(2);  // "..", "Mein.SAV", "Mein.ZOK"
    // The Enter accepts the recovery file, which is offered after the chosen project has been
    // read, so its three pages replace the two just loaded.
    backend->Key(KeyEnter);
    ExpectReturns([] { EXPECT_TRUE(LoadProject(true)); });
    EXPECT_TRUE(backend->Showed("Ungespeicherte Änderungen in Mein.SAV gefunden. Laden?"_cp));
    EXPECT_EQ(RecordsOf(1, 3), recovered);
}

TEST(ProjectFileNamesTest, BackupAndRecoveryNamesStayBesideTheProject) {
    EXPECT_EQ(BackupName("/pres/DEMO.ZOK"), "/pres/DEMO.BAK");
    EXPECT_EQ(BackupName("/pres/DEMO"), "/pres/DEMO.BAK");
    // A dot in a folder's name does not start an extension. Cutting at the last dot of the whole
    // path would give "/pres.BAK", outside the project's folder.
    EXPECT_EQ(BackupName("/pres.d/DEMO"), "/pres.d/DEMO.BAK");
    EXPECT_EQ(RecoveryName("/pres/DEMO.ZOK"), "/pres/DEMO.SAV");
    // Replacing the extension would give back the project's own name here, so the recovery
    // extension is appended instead.
    EXPECT_EQ(RecoveryName("/pres/DEMO.SAV"), "/pres/DEMO.SAV.SAV");  // never the project
}

}  // namespace
