// The DOS services on a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/HostResources.h"
#include "platform/Process.h"
#include "tests/support/Scenario.h"

namespace fs = std::filesystem;

namespace {

// Runs the DOS-style file, directory, process and timer services against the real file system and
// kernel. The fixture gives each of its tests a new folder under /tmp and makes it the working
// directory, so plain relative names stay inside it. File calls answer with a bool and leave their
// code for IoResult(), which resets on reading, so a test reads it once, right after the call it
// judges. The process tests work without the fixture and remove their own temporary files.
class DosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FreshHeadless();
        // mkdtemp overwrites the six X in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/dostestXXXXXX";
        dir = mkdtemp(tmpl);
        old = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        // Leave the folder before it is deleted: otherwise the process would stand in a directory
        // that is gone, and the next SetUp could not read its current path.
        fs::current_path(old);
        fs::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // The unnamed stream is destroyed at the end of the statement, so the bytes are written
        // and the file closed before the caller goes on.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    std::string dir;
    fs::path old;
};

TEST_F(DosTest, RecordsRoundTripAndShortReadsSetTheIoResult) {
    RecordFile f;
    ASSERT_TRUE(f.Create("data.bin", 4));
    EXPECT_TRUE(f.Write("abcd"));
    EXPECT_TRUE(f.Write("efgh"));
    f.Close();
    ASSERT_TRUE(f.OpenExisting("data.bin", 4));
    // Size counts records, not bytes: 8 bytes in records of 4 make 2. Seek counts the same way
    // from 0, so Seek(1) skips "abcd".
    EXPECT_EQ(f.Size(), 2);
    // One byte more than a record, zeroed, so that the 4 bytes read form a terminated string.
    char buf[5] = {};
    ASSERT_TRUE(f.Seek(1));
    EXPECT_TRUE(f.Read(buf));
    EXPECT_STREQ(buf, "efgh");
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(IoResult(), 0);
    EXPECT_FALSE(f.Read(buf));  // nothing left: an I/O error, not an exception
    EXPECT_NE(IoResult(), 0);
    EXPECT_EQ(IoResult(), 0);  // reading the result resets it
    f.Close();

    Write("short.bin", "xyz");
    RecordFile bytes;
    ASSERT_TRUE(bytes.OpenForReading("short.bin", 1));
    std::size_t got = 0;
    char block[8];
    // With records of 1 byte, 8 are asked for and 3 exist: the call fails, yet got still tells how
    // many arrived.
    EXPECT_FALSE(bytes.BlockRead(block, 8, &got));
    EXPECT_EQ(got, 3u);
    EXPECT_NE(IoResult(), 0);
}

TEST_F(DosTest, OpeningFailuresGiveDosCodes) {
    RecordFile f;
    EXPECT_FALSE(f.OpenExisting("missing.zok", 1));
    EXPECT_EQ(IoResult(), 2);
    EXPECT_FALSE(f.OpenExisting("nodir/x.zok", 1));
    // A missing directory gives the same 2 as a missing file here, whereas ExecuteProgram tells
    // them apart with 3.
    EXPECT_EQ(IoResult(), 2);
    fs::create_directory("sub");
    EXPECT_FALSE(f.OpenExisting("sub", 1));
    EXPECT_EQ(IoResult(), 5);
    EXPECT_FALSE(f.OpenExisting("D:/x", 1));
    EXPECT_EQ(IoResult(), 15);
}

// Every service starts its call from 0: a failure is there right after its call and gone
// after the next one, whatever that is, without anybody clearing it.
TEST_F(DosTest, AFailureDoesNotOutliveTheNextCall) {
    Write("da.bin", "1234");
    struct Case {
        const char* what;
        std::function<bool()> fails, succeeds;
    };
    RecordFile file;
    const Case cases[] = {
        {"erase, then open", [] { return EraseFile("fehlt"); },
         [&] { return file.OpenForReading("da.bin", 1); }},
        {"open, then find", [&] { return file.OpenForReading("fehlt", 1); },
         [] {
             SearchRec rec;
             return FindFirst("da.bin", AttrAnyFile, rec) == 0;
         }},
        {"change directory, then read", [] { return ChangeDirectory("fehlt"); },
         [&] {
             Byte b = 0;
             return file.OpenForReading("da.bin", 1) && file.BlockRead(&b, 1);
         }},
        {"a short read, then a seek",
         [&] {
             char b[8];
             // The file has 4 bytes and 8 are wanted, so the read fails but leaves the file open
             // for the Seek that follows.
             return file.OpenForReading("da.bin", 1) && file.BlockRead(b, sizeof b);
         },
         [&] { return file.Seek(0); }},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.fails()) << c.what;
        const int failure = IoResult();
        EXPECT_NE(failure, 0) << c.what;
        // Reading the code above reset it to 0. Without putting it back, the check after
        // succeeds() would pass even if that call never cleared anything.
        SetIoResult(failure);  // as the failed call left it
        ASSERT_TRUE(c.succeeds()) << c.what;
        EXPECT_EQ(IoResult(), 0) << c.what;
    }
}

TEST_F(DosTest, TextLinesEndAtCrLfLoneLfAndBeforeCharacter26) {
    // The lone CR after "two" ends a line as well. "three" just fits the limit of 5,
    // "four-is-long" is cut to "four-" with its rest dropped, and "tail" behind character 26 is
    // never returned.
    Write("t.txt", "one\r\ntwo\rthree\nfour-is-long\x1Atail");
    TextFile t;
    ASSERT_TRUE(t.OpenForReading("t.txt"));
    std::vector<std::string> lines;
    while (!t.Eof()) lines.push_back(t.ReadLine(5));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four-"}));
}

TEST_F(DosTest, Utf8TextIsReadAsCp437) {
    Write("u.txt", "Größe ☺\n");
    // The same word in CP437 bytes, which are not valid UTF-8. The literal is split because the
    // "e" would otherwise be read as another hex digit of \xE1.
    Write("c.txt",
          "Gr\x94\xE1"
          "e\r\n");
    TextFile t;
    ASSERT_TRUE(t.OpenForReading("u.txt"));
    EXPECT_EQ(t.ReadLine(), std::string("Größe ☺"_cp));
    ASSERT_TRUE(t.OpenForReading("c.txt"));
    EXPECT_EQ(t.ReadLine(),
              "Gr\x94\xE1"
              "e");
}

TEST_F(DosTest, ExpandAndSplitNames) {
    std::string cwd = fs::current_path().string();
    EXPECT_EQ(ExpandFileName("Neu.ZOK"), cwd + "/Neu.ZOK");
    EXPECT_EQ(ExpandFileName("a/../b/./c.txt"), cwd + "/b/c.txt");
    EXPECT_EQ(ExpandFileName("/x/y/../../z"), "/z");
    EXPECT_EQ(ExpandFileName("C:/tmp/A.b"), "/tmp/A.b");
    SplitName s = SplitPath("/home/u/Show.Zok");
    EXPECT_EQ(s.Dir, "/home/u/");
    EXPECT_EQ(s.Name, "Show");
    EXPECT_EQ(s.Ext, ".Zok");
    s = SplitPath("README");
    EXPECT_EQ(s.Dir, "");
    EXPECT_EQ(s.Name, "README");
    EXPECT_EQ(s.Ext, "");
    // Neither the dot in the directory nor a leading dot of the name starts an extension.
    s = SplitPath("/a.b/.hidden");
    EXPECT_EQ(s.Name, ".hidden");
    EXPECT_EQ(s.Ext, "");
}

TEST_F(DosTest, RenameAndErase) {
    Write("a.zok", "1");
    Write("b.bak", "2");
    EXPECT_FALSE(RenameFile("a.zok", "b.bak"));  // never over an existing file
    EXPECT_NE(IoResult(), 0);
    EXPECT_TRUE(EraseFile("b.bak"));
    EXPECT_TRUE(RenameFile("a.zok", "b.bak"));
    EXPECT_TRUE(FileExists("b.bak"));
    EXPECT_FALSE(FileExists("a.zok"));
    EXPECT_FALSE(EraseFile("a.zok"));
    EXPECT_EQ(IoResult(), 2);
}

TEST_F(DosTest, FindListsAttributesDotDotAndHiddenNames) {
    fs::create_directory("Ordner");
    Write("plain.txt", "12345");
    Write(".secret", "x");
    // On disk the name is UTF-8, while the search returns it in CP437, hence the conversion here
    // and not in the lookup below.
    Write(cp437::ToUtf8("Grüße.ZOK"_cp), "z");
    std::map<std::string, Byte> seen;
    SearchRec r;
    for (int st = FindFirst("*.*", AttrAnyFile, r); st == 0; st = FindNext(r))
        seen[r.Name] = r.Attr;
    EXPECT_EQ(seen.count("."), 1u);
    // A name that was not found reads as 0 from the map, so this check fails for a missing entry
    // too.
    EXPECT_EQ(seen[".."] & AttrDirectory, AttrDirectory);
    EXPECT_EQ(seen["Ordner"] & AttrDirectory, AttrDirectory);
    EXPECT_EQ(seen["plain.txt"] & AttrDirectory, 0);
    EXPECT_EQ(seen[".secret"] & AttrHidden, AttrHidden);
    EXPECT_EQ(seen.count(std::string("Grüße.ZOK"_cp)), 1u);  // shown in CP437

    // Without directory and hidden attributes only plain files match; a mask filters.
    seen.clear();
    for (int st = FindFirst(dir + "/*.txt", 0, r); st == 0; st = FindNext(r)) {
        seen[r.Name] = r.Attr;
        EXPECT_EQ(r.Size, 5);
    }
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(FindFirst("nothing-*", AttrAnyFile, r), 18);
}

TEST_F(DosTest, PackedTimesUnpack) {
    // The classic DOS packed time counts seconds in steps of two, so an even value such as 58 can
    // come back exactly.
    DateTime d{2026, 12, 24, 13, 45, 58};
    DateTime u = UnpackTime(PackTime(d));
    EXPECT_EQ(u.Year, 2026);
    EXPECT_EQ(u.Month, 12);
    EXPECT_EQ(u.Day, 24);
    EXPECT_EQ(u.Hour, 13);
    EXPECT_EQ(u.Min, 45);
    EXPECT_EQ(u.Sec, 58);
}

TEST_F(DosTest, DirectoriesDrivesAndDiskSpace) {
    fs::create_directory("Unter");
    EXPECT_TRUE(ChangeDirectory("Unter"));
    EXPECT_EQ(CurrentDirectory(), fs::current_path().string());
    EXPECT_TRUE(ChangeDirectory(".."));
    EXPECT_TRUE(ChangeDirectory("C:"));
    EXPECT_FALSE(ChangeDirectory("A:"));
    EXPECT_EQ(IoResult(), 15);
    EXPECT_GT(FreeDiskSpace(0), 0);
    // The figure has to fit 32 signed bits however large the disk is.
    EXPECT_LE(FreeDiskSpace(0), INT32_MAX);
    EXPECT_EQ(FreeDiskSpace(1), -1);
    EXPECT_GT(FreeMemory(), 0);
    // Without /proc (a chroot) the kernel's own figure stands in.
    EXPECT_GT(AvailableMemoryBytesFrom("/proc/nicht-da"), 0);
    SetFreeMemoryOverride(5'000'000'000LL);
    EXPECT_EQ(FreeMemory(), INT32_MAX);
}

TEST_F(DosTest, ExecuteStatuses) {
    Write("run.sh", "#!/bin/sh\nexit 3\n");
    chmod("run.sh", 0755);
    Write("data.txt", "not a program");
    chmod("data.txt", 0644);
    fs::create_directory("adir");
    EXPECT_EQ(ExecuteProgram("run.sh"), 0);  // ran, whatever its own exit code
    EXPECT_EQ(ExecuteProgram("missing"), 2);
    EXPECT_EQ(ExecuteProgram("nodir/prog"), 3);
    EXPECT_EQ(ExecuteProgram("adir"), 5);
    auto& headless = static_cast<HeadlessBackend&>(CurrentBackend());
    // Only the program that really started is recorded; the three refused calls leave no entry.
    ASSERT_EQ(headless.childrenRun.size(), 1u);
    EXPECT_EQ(headless.childrenRun[0], "./run.sh");  // the file itself, not a PATH search
}

TEST(ProcessTest, SpawnRunsTheFileItselfWithoutAShell) {
    // A name with shell syntax is just a (missing) file name.
    EXPECT_EQ(SpawnAndWait("/bin/true; touch /tmp/should-not-exist"), 2);
    // A shell would have run the touch after the semicolon and created this file.
    EXPECT_FALSE(fs::exists("/tmp/should-not-exist"));
    EXPECT_EQ(SpawnAndWait("/bin/true"), 0);
    char tmpl[] = "/tmp/notprogXXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(write(fd, "\x01\x02\x03\x04", 4), 0);
    // Linux refuses to execute a file that is still open for writing, so it is closed before the
    // spawn.
    close(fd);
    chmod(tmpl, 0755);
    EXPECT_EQ(SpawnAndWait(tmpl), 11);
    unlink(tmpl);
}

// What comes while a program runs (a signal that ends presenter) is taken at once: the
// watch is called with the program's id, and a program that ignores SIGTERM is ended too.
TEST(ProcessTest, TheWatchIsTakenWhileTheProgramRunsAndStopsEvenAStubbornOne) {
    char tmpl[] = "/tmp/stubbornXXXXXX";
    int fd = mkstemp(tmpl);
    // The trap is set before the .bereit file is created, so that file's existence proves SIGTERM
    // is already ignored.
    const std::string script =
        "#!/bin/sh\ntrap '' TERM HUP\n: >\"$0.bereit\"\nwhile :; do sleep 1; done\n";
    ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    close(fd);
    chmod(tmpl, 0755);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The byte is waiting before the program starts, so the read end is readable from the
    // beginning.
    ASSERT_EQ(write(pipeFds[1], "x", 1), 1);  // as a noted signal would
    int watched = 0, child = 0;
    EXPECT_EQ(SpawnAndWait(tmpl, pipeFds[0],
                           [&](int pid) {
                               char b;
                               EXPECT_EQ(read(pipeFds[0], &b, 1), 1);
                               ++watched;
                               child = pid;
                               // Once it ignores SIGTERM: only SIGKILL can end it then.
                               const std::string ready = std::string(tmpl) + ".bereit";
                               // Waits at most 500 times 10 ms, about 5 s. Stopping the script
                               // before its trap is set would let SIGTERM end it and leave the
                               // harder case untested.
                               for (int i = 0; i < 500 && !fs::exists(ready); ++i) usleep(10'000);
                               EXPECT_TRUE(fs::exists(ready));
                               StopChild(pid, 200);
                           }),
              0);
    EXPECT_EQ(watched, 1);
    // Process id 0 would make the kill below address the test's own process group.
    ASSERT_GT(child, 0);
    // Signal 0 only asks whether the process exists. An ended child not yet waited for would still
    // be found, so failure shows it was reaped.
    EXPECT_NE(kill(child, 0), 0) << "the program is gone, and reaped";
    close(pipeFds[0]);
    close(pipeFds[1]);
    unlink(tmpl);
    unlink((std::string(tmpl) + ".bereit").c_str());
}

TEST(TimerTest, VirtualTicksCallTheVectorAbout18TimesASecond) {
    HeadlessBackend& b = FreshHeadless();
    // Static, so that the lambda can reach it without a capture.
    static int ticks = 0;
    ticks = 0;
    SetTimerVector([] { ++ticks; });
    b.SleepMs(1000);
    EXPECT_EQ(ticks, 18);
    b.SleepMs(9000);
    // At about 18.2 ticks a second, 10 s give 182. The 9 s alone would give only 163, and 18 + 163
    // is 181, so the fraction left from the first sleep must carry over.
    EXPECT_EQ(ticks, 182);
    SetTimerVector(nullptr);
}

}  // namespace
