// The save and the recovery file against what others may have put beside the project, and
// against the program being killed between any two steps of the save.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "platform/Dos.h"
#include "platform/FileReplacement.h"
#include "project/ProjectFile.h"
#include "tests/project/ProjectFixture.h"
#include "tests/support/Scenario.h"
#include "ui/Screen.h"

namespace fs = std::filesystem;

namespace {

ReplacementStep killAt;
void KillAtStep(ReplacementStep s) {
    if (s == killAt) ::raise(SIGKILL);
}

enum class Planted { Nothing, File, LinkToOutside, DanglingLink, Folder };

struct Case {
    const char* name;
    Planted planted;
};

constexpr Case plantings[] = {
    {"nothing", Planted::Nothing},
    {"a file", Planted::File},
    {"a link to a file outside", Planted::LinkToOutside},
    {"a link to a missing file outside", Planted::DanglingLink},
    {"a folder", Planted::Folder},
};

struct Kill {
    const char* name;
    bool kill;
    ReplacementStep step;
};

constexpr Kill kills[] = {
    {"not killed", false, ReplacementStep::Created},
    {"killed after creating", true, ReplacementStep::Created},
    {"killed after syncing", true, ReplacementStep::Synced},
    {"killed after the backup", true, ReplacementStep::BackupMade},
    {"killed after the rename", true, ReplacementStep::Renamed},
    {"killed after the folder sync", true, ReplacementStep::FolderSynced},
};

// Runs the body in a child process; its exit status, or the signal that ended it (+128).
int InChild(const std::function<bool()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        SetHaltHandler([](int) { ::_exit(5); });
        ::_exit(body() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

bool IsLink(const fs::path& p) {
    return fs::is_symlink(fs::symlink_status(p));
}

class SafeSaveTest : public ProjectTest {
  protected:
    // Puts what the case names at the name, with the file outside the folder it may point to.
    void Plant(Planted what, const fs::path& at) {
        switch (what) {
            case Planted::Nothing:
                break;
            case Planted::File:
                WriteFile(at, "gepflanzt");
                break;
            case Planted::LinkToOutside:
                fs::create_symlink(outside / "fremd", at);
                break;
            case Planted::DanglingLink:
                fs::create_symlink(outside / "neu", at);
                break;
            case Planted::Folder:
                fs::create_directory(at);
                break;
        }
    }
    // Whatever was planted is as it was, and nothing outside changed or appeared.
    void ExpectUntouched(Planted what, const fs::path& at) {
        EXPECT_EQ(ReadFile(outside / "fremd"), "fremd");
        EXPECT_FALSE(fs::exists(outside / "neu"));
        switch (what) {
            case Planted::Nothing:
                break;
            case Planted::File:
                EXPECT_EQ(ReadFile(at), "gepflanzt");
                break;
            case Planted::LinkToOutside:
            case Planted::DanglingLink:
                EXPECT_TRUE(IsLink(at));
                break;
            case Planted::Folder:
                EXPECT_TRUE(fs::is_directory(fs::symlink_status(at)));
                break;
        }
    }
    // At the name of a new file, a plain file of ours counts as what a killed save left:
    // it is gone (a save killed after making its own new file there leaves that one);
    // anything else is as it was.
    void ExpectUntouchedOrLeftOver(Planted what, const fs::path& at) {
        if (what != Planted::File) return ExpectUntouched(what, at);
        EXPECT_NE(ReadFile(at), "gepflanzt");
        EXPECT_EQ(ReadFile(outside / "fremd"), "fremd");
    }
    void SetUp() override {
        ProjectTest::SetUp();
        char pattern[] = "/tmp/outsideXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        outside = pattern;
        WriteFile(outside / "fremd", "fremd");
    }
    void TearDown() override {
        SetReplacementStepHook(nullptr);
        fs::remove_all(outside);
        ProjectTest::TearDown();
    }
    void EmptyFolder() {
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    }
    fs::path outside;
};

TEST_F(SafeSaveTest, TheProjectNameAlwaysNamesAWholeFileAndNothingPlantedIsWrittenThrough) {
    // What stands at the name the save writes first, or at the backup's name.
    const fs::path places[] = {dir / ".Neu.ZOK.tmp", dir / "Neu.BAK"};
    for (const fs::path& place : places)
        for (const Case& c : plantings)
            for (const Kill& k : kills) {
                // A folder at the backup's name refuses the save (the table of lost work).
                if (place.filename() == "Neu.BAK" && c.planted == Planted::Folder) continue;
                SCOPED_TRACE(place.filename().string() + ": " + c.name + ", " + k.name);
                EmptyFolder();
                MakePages(2);
                const std::string old = RecordsOf(1, 2);
                WriteFile(dir / "Neu.ZOK", old);
                Plant(c.planted, place);
                MakePages(3);
                State.ProjectFileName = Dir() + "Neu.ZOK";
                State.ProjectSaved = 0;
                const std::string fresh = RecordsOf(1, 3);
                killAt = k.step;
                SetReplacementStepHook(k.kill ? KillAtStep : nullptr);
                int status = InChild([] { return SaveProject(false); });
                SetReplacementStepHook(nullptr);
                EXPECT_EQ(status, k.kill ? 128 + SIGKILL : 0);

                const fs::path project = dir / "Neu.ZOK";
                ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(project)));
                const std::string now = ReadFile(project);
                EXPECT_TRUE(now == old || now == fresh) << now.size() << " bytes";
                if (!k.kill || k.step >= ReplacementStep::Renamed) {
                    EXPECT_EQ(now, fresh);
                }
                if (place.filename() == ".Neu.ZOK.tmp") ExpectUntouchedOrLeftOver(c.planted, place);
                if (!k.kill) {
                    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "Neu.BAK")));
                    EXPECT_EQ(ReadFile(dir / "Neu.BAK"), old);
                    EXPECT_EQ(ReadFile(outside / "fremd"), "fremd");
                    // Nothing of the save is left behind besides the two files.
                    int entries = 0;
                    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
                    EXPECT_EQ(entries, place.filename() == "Neu.BAK" ||
                                               c.planted == Planted::Nothing ||
                                               c.planted == Planted::File
                                           ? 2
                                           : 3);
                }
            }
}

TEST_F(SafeSaveTest, TheRecoveryFileNeverWritesThroughWhatStandsAtItsTemporaryName) {
    for (const Case& c : plantings)
        for (const Kill& k : kills) {
            if (k.kill && k.step == ReplacementStep::BackupMade) continue;  // it makes no backup
            SCOPED_TRACE(std::string(c.name) + ", " + k.name);
            EmptyFolder();
            WriteFile(dir / "Mein.ZOK", "die alte Fassung");
            WriteFile(dir / "Mein.SAV", "die vorige Sicherung");
            Plant(c.planted, dir / ".Mein.SAV.tmp");
            MakePages(2);
            State.ProjectFileName = Dir() + "Mein.ZOK";
            State.ProjectSaved = 0;
            killAt = k.step;
            SetReplacementStepHook(k.kill ? KillAtStep : nullptr);
            int status = InChild([] { return EmergencySave(); });
            SetReplacementStepHook(nullptr);
            EXPECT_EQ(status, k.kill ? 128 + SIGKILL : 0);
            const std::string now = ReadFile(dir / "Mein.SAV");
            EXPECT_TRUE(now == "die vorige Sicherung" || now == RecordsOf(1, 2));
            if (!k.kill) {
                EXPECT_EQ(now, RecordsOf(1, 2));
            }
            EXPECT_EQ(ReadFile(dir / "Mein.ZOK"), "die alte Fassung");
            ExpectUntouchedOrLeftOver(c.planted, dir / ".Mein.SAV.tmp");
        }
}

// A save killed at any step leaves its new file or the backup's second name behind; the
// next save of the same project removes them, and nothing else that stands at such names.
TEST_F(SafeSaveTest, ASaveRemovesWhatAKilledSaveLeftAndNothingElse) {
    for (const Kill& k : kills) {
        if (!k.kill) continue;
        SCOPED_TRACE(k.name);
        EmptyFolder();
        MakePages(2);
        WriteFile(dir / "Neu.ZOK", RecordsOf(1, 2));
        // Not leftovers of ours: a link, a folder, a second name of a file of ours outside,
        // and (where the tests may give files away) a file of another user.
        fs::create_symlink(outside / "fremd", dir / ".Neu.ZOK.12.tmp");
        fs::create_directory(dir / ".Neu.BAK.345.lnk");
        WriteFile(outside / "zweiter", "zweiter Name");
        fs::create_hard_link(outside / "zweiter", dir / ".Neu.ZOK.6789.tmp");
        std::vector<std::string> stays = {".Neu.BAK.345.lnk", ".Neu.ZOK.12.tmp",
                                          ".Neu.ZOK.6789.tmp", "Neu.BAK", "Neu.ZOK"};
        WriteFile(dir / ".Neu.BAK.77.lnk", "fremde Datei");
        if (::geteuid() == 0 && ::chown((dir / ".Neu.BAK.77.lnk").c_str(), 65534, 65534) == 0)
            stays.push_back(".Neu.BAK.77.lnk");
        else
            fs::remove(dir / ".Neu.BAK.77.lnk");
        // Names that only look alike.
        WriteFile(dir / ".Neu.ZOK.tmpx", "anders");
        WriteFile(dir / ".Neu.ZOK.1a.tmp", "anders");
        stays.push_back(".Neu.ZOK.1a.tmp");
        stays.push_back(".Neu.ZOK.tmpx");
        std::sort(stays.begin(), stays.end());
        MakePages(3);
        State.ProjectFileName = Dir() + "Neu.ZOK";
        killAt = k.step;
        SetReplacementStepHook(KillAtStep);
        EXPECT_EQ(InChild([] { return SaveProject(false); }), 128 + SIGKILL);
        SetReplacementStepHook(nullptr);
        // A killed save of a copy as backup leaves its own new file as well.
        WriteFile(dir / ".Neu.BAK.tmp", "halbe Kopie");
        WriteFile(dir / ".Neu.BAK.4242.lnk", RecordsOf(1, 2));
        ASSERT_EQ(RunUntilHalt([] { EXPECT_TRUE(SaveProject(false)); }), std::nullopt);
        EXPECT_EQ(Entries(dir), stays);
        EXPECT_EQ(ReadFile(dir / "Neu.ZOK"), RecordsOf(1, 3));
        EXPECT_EQ(ReadFile(outside / "zweiter"), "zweiter Name");
        EXPECT_EQ(ReadFile(outside / "fremd"), "fremd");
    }
}

TEST_F(SafeSaveTest, TheBackupIsTheOldFileAndTheNewFileKeepsItsPermissionsButNoLinks) {
    MakePages(2);
    const std::string old = RecordsOf(1, 2);
    WriteFile(dir / "Neu.ZOK", old);
    ::chmod((dir / "Neu.ZOK").c_str(), 0600);
    struct stat before {};
    ::stat((dir / "Neu.ZOK").c_str(), &before);
    MakePages(3);
    ASSERT_EQ(RunUntilHalt([] { EXPECT_TRUE(SaveProject(false)); }), std::nullopt);
    struct stat backup {
    }, now{};
    ::stat((dir / "Neu.BAK").c_str(), &backup);
    ::stat((dir / "Neu.ZOK").c_str(), &now);
    EXPECT_EQ(backup.st_ino, before.st_ino);  // the very file, not a copy
    EXPECT_EQ(now.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(dir / "Neu.BAK"), old);

    // A link standing at the project's name is replaced, never written through, and what
    // it points to gives the new file nothing.
    fs::remove(dir / "Neu.ZOK");
    fs::remove(dir / "Neu.BAK");
    ::chmod((outside / "fremd").c_str(), 0666);
    fs::create_symlink(outside / "fremd", dir / "Neu.ZOK");
    ASSERT_EQ(RunUntilHalt([] { EXPECT_TRUE(SaveProject(false)); }), std::nullopt);
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "Neu.ZOK")));
    ::stat((dir / "Neu.ZOK").c_str(), &now);
    EXPECT_EQ(now.st_mode & 0002, 0u);
    EXPECT_EQ(ReadFile(dir / "Neu.ZOK"), RecordsOf(1, 3));
    EXPECT_EQ(ReadFile(outside / "fremd"), "fremd");
}

// A name as long as a file name may be (254 bytes with its extension) is saved, its new
// files beside it named short enough, and what a killed save of it left goes; a path longer
// than the system takes is refused with the message, and nothing is written anywhere.
TEST_F(SafeSaveTest, NamesAsLongAsTheSystemTakesAreSavedAndLongerOnesRefused) {
    const std::string name(250, 'n');
    State.ProjectFileName = Dir() + name + ".ZOK";
    MakePages(2);
    ASSERT_EQ(RunUntilHalt([] { EXPECT_TRUE(SaveProject(false)); }), std::nullopt);
    killAt = ReplacementStep::Synced;
    SetReplacementStepHook(KillAtStep);
    EXPECT_EQ(InChild([] { return SaveProject(false); }), 128 + SIGKILL);
    SetReplacementStepHook(nullptr);
    EXPECT_EQ(Entries(dir).size(), 2u) << "the killed save's new file beside the project";
    MakePages(3);
    ASSERT_EQ(RunUntilHalt([] { EXPECT_TRUE(SaveProject(false)); }), std::nullopt);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{name + ".BAK", name + ".ZOK"}));
    EXPECT_EQ(ReadFile(dir / (name + ".ZOK")), RecordsOf(1, 3));
    EXPECT_EQ(ReadFile(dir / (name + ".BAK")).size(), 2u * PageLayout::Size);

    CountedString deep = Dir();
    while (deep.size() < 5000) deep += std::string(99, 'x') + "/";
    State.ProjectFileName = deep + "P.ZOK";
    backend->Key(KeyEsc);
    ASSERT_EQ(RunUntilHalt([] { EXPECT_FALSE(SaveProject(false)); }), std::nullopt);
    EXPECT_TRUE(backend->Showed("Der Dateiname ist zu lang: Projekt nicht gespeichert!"));
    EXPECT_EQ(State.ProjectFileName, deep + "P.ZOK");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{name + ".BAK", name + ".ZOK"}));
}

}  // namespace
