// An export of several files takes their names together: when any step fails, also after
// some files are in place, every name is as it was before (the previous bytes, the link, or
// no file), and nothing of the export stays beside them.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <set>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/FileReplacement.h"
#include "platform/raster/ConsoleFont.h"
#include "project/Export.h"
#include "project/HtmlExport.h"
#include "project/ShowExport.h"
#include "tests/project/ProjectFixture.h"
#include "ui/Dialogs.h"

namespace fs = std::filesystem;

namespace {

// A step of the set that fails, at the file of that name (leaf), with that errno; or, with
// error 0, a folder put in that file's place just before the step.
struct Fault {
    ReplacementStep step;
    const char* leaf;
    int error;
};
std::vector<Fault> faults;

int FailAsTold(ReplacementStep step, const std::string& target) {
    const std::string leaf = fs::path(target).filename();
    for (const Fault& f : faults) {
        if (f.step != step || leaf != f.leaf) continue;
        if (f.error != 0) return f.error;
        fs::remove(target);
        fs::create_directory(target);
        std::ofstream(target + "/darin") << "x";
    }
    return 0;
}

class ExportSetTest : public ProjectTest {
  protected:
    void SetUp() override {
        ProjectTest::SetUp();
        SetReplacementFaultHook(FailAsTold);
    }
    void TearDown() override {
        SetReplacementFaultHook(nullptr);
        faults.clear();
        SendMessagesToStderr(false);
        ProjectTest::TearDown();
    }
    // The export's messages on stderr, one line each.
    static std::string Export(const CountedString& name, int page, bool& done) {
        SendMessagesToStderr(true);
        testing::internal::CaptureStderr();
        done = ExportPages(name, page);
        SendMessagesToStderr(false);
        return testing::internal::GetCapturedStderr();
    }
    // What stands at a name: a file's permission bits (in decimal: 0640 is 416) and bytes
    // ("new" for those of the export), a link's text, a folder.
    static std::string At(const fs::path& p, const std::string& fresh = "") {
        const fs::file_status s = fs::symlink_status(p);
        if (fs::is_symlink(s)) return "-> " + fs::read_symlink(p).string();
        if (fs::is_directory(s)) return "folder";
        if (!fs::exists(s)) return "none";
        const std::string bytes = ReadFile(p);
        return std::to_string(static_cast<int>(s.permissions()) & 0777) + " " +
               (bytes == fresh      ? "new"
                : bytes.size() > 20 ? "other bytes"
                                    : bytes);
    }
};

// The set Satz-001 .. Satz-004.bin over an earlier state: page 1's file is there (mode 640),
// page 3's name is a link to a file beside it, pages 2 and 4 have none. Each row makes one
// step fail (or two: the way back as well) and names the message.
TEST_F(ExportSetTest, AFailureAtAnyStepLeavesEveryNameAsItWas) {
    MakePages(4);
    // The files as an export into an empty folder makes them; page 1's takes the mode of
    // the file it replaces.
    bool done = false;
    fs::create_directory(dir / "neu");
    ASSERT_EQ(Export(Dir() + "neu/Satz.bin", 0, done), "");
    ASSERT_TRUE(done);
    std::vector<std::string> bytes;
    for (int p = 1; p <= 4; ++p)
        bytes.push_back(ReadFile(dir / "neu" / std::string(NumberedName("Satz.bin", p))));
    const std::string mode = At(dir / "neu" / "Satz-001.bin", bytes[0]);  // "420 new" (umask)
    const std::vector<std::string> fresh = {"416 new", mode, mode, mode};
    fs::remove_all(dir / "neu");

    const auto lay = [this] {
        for (const char* n : {"Satz-001.bin", "Satz-002.bin", "Satz-003.bin", "Satz-004.bin"})
            fs::remove_all(dir / n);
        WriteFile(dir / "Satz-001.bin", "alt 1");
        fs::permissions(dir / "Satz-001.bin", fs::perms(0640));
        WriteFile(dir / "Ziel.bin", "Ziel");
        fs::create_symlink("Ziel.bin", dir / "Satz-003.bin");
    };
    const std::vector<std::string> old = {"416 alt 1", "none", "-> Ziel.bin", "none"};
    constexpr auto Kept = ReplacementStep::Kept, Renamed = ReplacementStep::Renamed;
    const struct Case {
        const char* name;
        std::vector<Fault> faults;
        std::string message;                // the first line on stderr
        std::vector<std::string> expected;  // at Satz-001 .. Satz-004 (empty: as before)
    } cases[] = {
        {"the first rename",
         {{Renamed, "Satz-001.bin", EACCES}},
         "(kein Zugriff): Satz-001.bin",
         {}},
        {"a middle rename",
         {{Renamed, "Satz-003.bin", EACCES}},
         "(kein Zugriff): Satz-003.bin",
         {}},
        {"the last rename",
         {{Renamed, "Satz-004.bin", ENOSPC}},
         "(Datenträger voll): Satz-004.bin",
         {}},
        {"a folder in a middle name before its rename",
         {{Renamed, "Satz-002.bin", 0}},
         "(kein Zugriff): Satz-002.bin",
         {"416 alt 1", "folder", "-> Ziel.bin", "none"}},
        {"the last file's sync",
         {{ReplacementStep::Synced, "Satz-004.bin", EIO}},
         "Satz-004.bin",
         {}},
        {"keeping the middle file", {{Kept, "Satz-003.bin", ENOSPC}}, "voll): Satz-003.bin", {}},
        {"the folder's sync",
         {{ReplacementStep::FolderSynced, "Satz-001.bin", EIO}},
         "Satz-001",
         {}},
        {"a file system without links, the last rename",
         {{Kept, "Satz-001.bin", EPERM},
          {Kept, "Satz-003.bin", EPERM},
          {Renamed, "Satz-004.bin", EACCES}},
         "(kein Zugriff): Satz-004.bin",
         {}},
        {"no fault, without links",
         {{Kept, "Satz-001.bin", EPERM}, {Kept, "Satz-003.bin", EPERM}},
         "",
         fresh},
        {"no fault", {}, "", fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay();
        const std::vector<std::string> before = Entries(dir);
        faults = c.faults;
        const std::string said = Export("Satz.bin", 0, done);
        EXPECT_EQ(done, c.message.empty());
        if (!c.message.empty()) {
            EXPECT_NE(said.find("presenter: Kann nicht geschrieben werden "), std::string::npos)
                << said;
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        const std::vector<std::string>& expected = c.expected.empty() ? old : c.expected;
        for (int p = 1; p <= 4; ++p)
            EXPECT_EQ(At(dir / std::string(NumberedName("Satz.bin", p)), bytes[p - 1]),
                      expected[p - 1])
                << p;
        EXPECT_EQ(ReadFile(dir / "Ziel.bin"), "Ziel");
        if (c.message.empty() || !c.expected.empty()) continue;
        EXPECT_EQ(Entries(dir), before) << "nothing of the export is left beside the files";
    }
}

// When the way back fails too, the message names what stayed new and where its previous file
// is; every other name is as it was.
TEST_F(ExportSetTest, AWayBackThatFailsIsToldWithTheKeptFile) {
    MakePages(3);
    WriteFile(dir / "Satz-001.bin", "alt 1");
    WriteFile(dir / "Satz-002.bin", "alt 2");
    faults = {{ReplacementStep::Renamed, "Satz-003.bin", EACCES},
              {ReplacementStep::PutBack, "Satz-001.bin", EIO}};
    bool done = true;
    const std::string said = Export("Satz.bin", 0, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(said,
              "presenter: Kann nicht geschrieben werden (kein Zugriff): Satz-003.bin\n"
              "presenter: Nicht zurückgesetzt: Satz-001.bin, alte Fassung: .Satz-001.bin.old\n");
    EXPECT_EQ(ReadFile(dir / ".Satz-001.bin.old"), "alt 1");
    EXPECT_NE(ReadFile(dir / "Satz-001.bin"), "alt 1");
    EXPECT_EQ(ReadFile(dir / "Satz-002.bin"), "alt 2");
    EXPECT_EQ(Entries(dir),
              (std::vector<std::string>{".Satz-001.bin.old", "Satz-001.bin", "Satz-002.bin"}));
}

// A disk that fills up on the way, and a read-only file among the targets: the set is
// refused before any name changes.
TEST_F(ExportSetTest, AFullDiskOrAReadOnlyTargetLeavesTheSetAsItWas) {
    const fs::path full = dir / "voll";
    fs::create_directory(full);
    const bool mounted = ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=40k") == 0;
    const fs::path readOnly = dir / "fest";
    fs::create_directory(readOnly);
    const struct {
        fs::path folder;
        const char* message;
    } cases[] = {{full, "(Datenträger voll): "}, {readOnly, "(schreibgeschützt): "}};
    for (const auto& c : cases) {
        if (c.folder == full && !mounted) {
            std::cout << "skipped: no tmpfs here\n";
            continue;
        }
        SCOPED_TRACE(c.folder.filename().string());
        MakePages(8);
        for (int p = 1; p <= 8; p += 2)
            WriteFile(c.folder / std::string(NumberedName("Satz.bin", p)),
                      "alt " + std::to_string(p));
        if (c.folder == readOnly) fs::permissions(readOnly / "Satz-005.bin", fs::perms(0444));
        const std::vector<std::string> before = Entries(c.folder);
        bool done = true;
        const CountedString name = FromFileSystemName(c.folder.string()) + "/Satz.bin";
        const std::string said = Export(name, 0, done);
        EXPECT_FALSE(done);
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_EQ(Entries(c.folder), before);
        for (int p = 1; p <= 8; p += 2)
            EXPECT_EQ(ReadFile(c.folder / std::string(NumberedName("Satz.bin", p))),
                      "alt " + std::to_string(p));
    }
    if (mounted) ::umount(full.c_str());
}

// The message of a failure before the renames waits for a key with nothing of the export
// beside the targets: a picture that cannot be read, a read-only target, a full disk.
TEST_F(ExportSetTest, NothingOfTheExportIsLeftWhileAFailureIsTold) {
    const fs::path full = dir / "voll";
    fs::create_directory(full);
    const bool mounted = ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=40k") == 0;
    const struct {
        const char* name;
        const char* message;
        std::function<void()> lay;
    } cases[] = {
        {"Bild.png", "Grafikdatei: FEHLT.BMP nicht gefunden!",
         [] {
             MakeBlankPage(Page(3), 3, 0x07);
             const std::string command = "GRAFIKDATEI:FEHLT.BMP";
             for (std::size_t i = 0; i < command.size(); ++i)
                 Page(3).Screen()[CellOffset(5 + static_cast<int>(i), 1)] =
                     static_cast<Byte>(command[i]);
         }},
        {"Satz.bin", "(schreibgeschützt): Satz-004.bin",
         [this] {
             WriteFile(dir / "Satz-004.bin", "alt");
             fs::permissions(dir / "Satz-004.bin", fs::perms(0444));
         }},
        {"voll/Satz.bin", "(Datenträger voll)", [] {}},
    };
    std::set<std::string> seen;  // the hidden files there while a screen was presented
    backend->whilePresenting = [this, &seen, &full] {
        for (const fs::path& folder : {dir, full})
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().filename().string()[0] == '.') seen.insert(e.path().filename());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleFont font;
        std::string why;
        if (!mounted && std::string(c.name).starts_with("voll/")) continue;
        if (std::string(c.name).ends_with(".png") && !FindConsoleFont(font, why)) continue;
        MakePages(8);
        c.lay();
        seen.clear();
        backend->screens.clear();
        backend->Key(KeyEnter);
        EXPECT_FALSE(ExportPages(c.name, 0));
        EXPECT_TRUE(backend->Showed(cp437::FromUtf8(c.message)));
        EXPECT_TRUE(seen.empty()) << *seen.begin();
    }
    backend->whilePresenting = nullptr;
    if (mounted) ::umount(full.c_str());
}

// An export killed halfway: before the renames, the next export of the set leaves nothing
// beside the files; after a rename, the previous file of what was renamed stays under its
// hidden name, whatever comes after.
ReplacementStep killAt;
int killAtCount = 0;
void KillAtStep(ReplacementStep step) {
    if (step == killAt && --killAtCount == 0) ::raise(SIGKILL);
}

TEST_F(ExportSetTest, AnExportKilledHalfwayLeavesNoTwinAndKeepsWhatWasReplaced) {
    const struct {
        const char* name;
        ReplacementStep step;
        int count;
        std::vector<std::string> left;  // the hidden names after the next export
    } cases[] = {
        {"after keeping the second file", ReplacementStep::Kept, 2, {}},
        {"after the first rename", ReplacementStep::Renamed, 1, {".Satz-001.bin.old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& n : Entries(dir)) fs::remove(dir / n);
        MakePages(3);
        WriteFile(dir / "Satz-001.bin", "alt 1");
        WriteFile(dir / "Satz-002.bin", "alt 2");
        killAt = c.step;
        killAtCount = c.count;
        const pid_t pid = ::fork();
        if (pid == 0) {
            SetReplacementStepHook(KillAtStep);
            ExportPages("Satz.bin", 0);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(ReadFile(dir / "Satz-002.bin"), "alt 2");
        bool done = false;
        EXPECT_EQ(Export("Satz.bin", 0, done), "");
        EXPECT_TRUE(done);
        std::vector<std::string> expected = c.left;
        for (const char* n : {"Satz-001.bin", "Satz-002.bin", "Satz-003.bin"})
            expected.push_back(n);
        EXPECT_EQ(Entries(dir), expected);
        for (const std::string& n : c.left) EXPECT_EQ(ReadFile(dir / n), "alt 1");
    }
}

// One file (a page, a recording of the show, the browser's show): a failure after its rename
// puts the previous file back.
TEST_F(ExportSetTest, ASingleFileThatFailsAfterItsRenameLeavesThePreviousOne) {
    MakePages(2);
    WriteFile(dir / "Seite.bin", "alt");
    WriteFile(dir / "Show.cast", "alte Aufnahme");
    WriteFile(dir / "Show.html", "alte Show");
    WriteFile(dir / "player.html",
              "<html><head><title>presenter</title></head><body><!--PRESENTER-SHOW--></body>"
              "</html>");
    faults = {{ReplacementStep::FolderSynced, "Seite.bin", EIO},
              {ReplacementStep::Renamed, "Show.cast", 0},  // a folder: the rename fails
              {ReplacementStep::FolderSynced, "Show.html", ENOSPC}};
    const std::vector<std::string> before = Entries(dir);
    bool done = true;
    EXPECT_EQ(Export("Seite.bin", 2, done),
              "presenter: Kann nicht geschrieben werden (kein Zugriff): Seite.bin\n");
    EXPECT_FALSE(done);
    ConsoleFont font;
    std::string message;
    if (FindConsoleFont(font, message)) {
        SendMessagesToStderr(true);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ExportShow("Show.cast", {}));
        const std::string said = testing::internal::GetCapturedStderr();
        SendMessagesToStderr(false);
        EXPECT_NE(said.find("Kann nicht geschrieben werden (kein Zugriff): Show.cast"),
                  std::string::npos)
            << said;
        fs::remove_all(dir / "Show.cast");
        WriteFile(dir / "Show.cast", "alte Aufnahme");
    }
    HtmlExportResult result;
    EXPECT_FALSE(ExportShowHtmlOf(RecordsOf(1, 2), State.ProjectFileName, "Show.html",
                                  (dir / "player.html").string(), {}, result));
    EXPECT_EQ(result.error, "Kann nicht geschrieben werden (Datenträger voll): Show.html");
    EXPECT_EQ(ReadFile(dir / "Seite.bin"), "alt");
    EXPECT_EQ(ReadFile(dir / "Show.html"), "alte Show");
    EXPECT_EQ(ReadFile(dir / "Show.cast"), "alte Aufnahme");
    EXPECT_EQ(Entries(dir), before);
}

}  // namespace
