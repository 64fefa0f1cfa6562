// The info screen: every line in its place, the path line in its three forms, the page
// capacity, memory and disk in KBytes, the background name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/InfoScreen.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "state/ProgramState.h"
#include "tests/editor/BrushScreens.h"
#include "ui/Screen.h"

namespace {

// Checks the info window from its parts up to the whole picture: first the functions that form the
// path line and the numbers, then ShowInfo itself on a headless backend. The fixture sets a known
// amount of memory and a project with one page; each window test queues its keys before ShowInfo
// runs and reads the screens the backend kept at each key. The working directory and the memory
// override belong to the whole process, so the fixture puts them back.
TEST(InfoPathLine, LabelFollowsThePathLength) {
    const std::string p30(30, 'a'), p40(40, 'b'), p27(27, 'c');
    std::string p41 = "x" + std::string(40, 'd'), p50 = std::string(13, 'e') + std::string(37, 'f');
    // A line may have 48 characters. The long label takes 21, so a path of 27 just fits; the short
    // one takes 7, which leaves room for 40. A path of 41 keeps its last 37 characters after the
    // dots: 7 + 3 + 37 = 47.
    struct Case {
        std::string path, line;
    } cases[] = {
        {"C:\\", " Pfad              : C:\\"},
        {p27, " Pfad              : " + p27},
        {p30 + "", " Pfad: " + p30},
        {p40, " Pfad: " + p40},
        {p41, " Pfad: ..." + std::string(37, 'd')},
        {p50, " Pfad: ..." + std::string(37, 'f')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InfoPathLine(c.path), c.line) << c.path.size();
        EXPECT_LE(InfoPathLine(c.path).size(), 48u);
    }
}

TEST(InfoNumbers, CapacityAndKBytes) {
    // The values agree with 6000 bytes set aside and 4096 for a page: 294,000 / 4096 gives 71, and
    // 6000 + 4095 is one byte short of a page. 600,000 would give 145, so 125 is the upper limit.
    EXPECT_EQ(PageCapacity(600'000), 125);
    EXPECT_EQ(PageCapacity(300'000), 71);
    EXPECT_EQ(PageCapacity(6000 + 4095), 0);
    EXPECT_EQ(KBytes(-1), 0) << "a disk that cannot be measured shows 0";
    EXPECT_EQ(KBytes(2047), 1);
    // The byte count is limited to INT32_MAX before the division, so 2^40 bytes show as 2,097,151
    // and not as 2^30.
    EXPECT_EQ(KBytes(std::int64_t{1} << 40), INT32_MAX / 1024);
}

class InfoScreenTest : public ::testing::Test {
  protected:
    // The memory must be set before InitProgramState, which takes the page capacity from it.
    void SetUp() override {
        backend = &FreshHeadless();
        SetFreeMemoryOverride(300'000);
        InitProgramState();
        AddPage();
        ShowPage(1);
        char buf[4096];
        ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
        savedDir = buf;
    }
    void TearDown() override {
        // Some tests change the directory, one even to a directory it then removes, and the next
        // test needs a valid one.
        ASSERT_EQ(::chdir(savedDir.c_str()), 0);
        SetFreeMemoryOverride(-1);
    }
    HeadlessBackend* backend = nullptr;
    std::string savedDir;
};

// Interior (x, y) of the info window is screen (14 + x, 2 + y).
std::string InteriorText(const ScreenImage& s, int x, int y, int count) {
    // Interior (23, 13), for example, is screen cell (37, 15).
    return TextOf(s, 14 + x, 2 + y, count);
}

TEST_F(InfoScreenTest, ShowsEveryLineAndWaitsForEnterOrEsc) {
    ASSERT_TRUE(ChangeDirectory("/"));
    // Changed after InitProgramState, so the window must show both sources: the capacity stays at
    // 71 from 300,000 bytes, while the free memory is 52,223 / 1024, rounded down to 50.
    SetFreeMemoryOverride(51'200 + 1023);
    State.PageAttr = 0x17;
    ScreenImage page = TextScreen();
    backend->Key('x').Ext(Scan::F1).Key(KeyEnter);
    ASSERT_FALSE(RunUntilHalt(ShowInfo).has_value());
    EXPECT_EQ(TextScreen(), page) << "closing restores the screen";
    EXPECT_EQ(CursorStartLine(), 5) << "the editing cursor is back";
    // One screen is kept for each key read: x, F1 and the Enter that closes.
    ASSERT_EQ(backend->seenAtKey.size(), 3u) << "other keys leave the window open";

    const ScreenImage& s = backend->seenAtKey.back();
    // The window is 53 columns wide from column 14, so a title of 13 characters starts at 14 + 20
    // = 34.
    EXPECT_EQ(TextOf(s, 14 + (53 - 13) / 2, 2, 13), " Information ");
    EXPECT_EQ(ChOf(s, 14, 2), 0xC9);
    EXPECT_EQ(ChOf(s, 66, 24), 0xBC);
    auto line = [&](int y) {
        std::string t = InteriorText(s, 1, y, 51);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    EXPECT_EQ(line(2), " Programm zur Erstellung von Präsentationssystemen"_cp.str());
    EXPECT_EQ(line(4), "    --  LOMRA  1.5   --   Version vom 22.06.1997");
    const Byte logo[5] = {0x7A, 0x7C, 0x79, 0x7D, 0x7B};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(AttrOf(s, 14 + 9 + i, 6), logo[i]) << i;
    EXPECT_EQ(AttrOf(s, 14 + 15, 6), 0x70);
    EXPECT_EQ(line(9), "  Pfad              : /");
    EXPECT_EQ(line(10), "  max. Seitenanzahl : 71");
    EXPECT_EQ(line(11), "  Hauptspeicher     : 50 KBytes");
    // The free disk space depends on the machine, so only the label and the unit are compared.
    std::string disk = line(12);
    EXPECT_EQ(disk.substr(0, 22), "  Disk-Speicher     : ");
    EXPECT_EQ(disk.substr(disk.size() - 7), " KBytes");
    EXPECT_EQ(line(13), "  Seitenhintergrund : Blau");
    EXPECT_EQ(line(15), "  Kurzanleitung:");
    EXPECT_EQ(line(16), "  Menu aufrufen ..................... ALT-Taste");
    EXPECT_EQ(line(17), "  Abbruch einer Funktion ............ ESC-Taste");
    EXPECT_EQ(line(18), "  Pinsel hochnehmen ......... SHIFT-LINKS-Taste");
    EXPECT_EQ(line(19), "  Pinsel löscht ............ SHIFT-RECHTS-Taste"_cp.str());
    EXPECT_EQ(line(20), "  Rückgängig / wiederholen .... STRG-Z / STRG-Y"_cp.str());
    EXPECT_EQ(line(21), "                                  Weiter mit [<─┘]"_cp.str());
    for (int y : {1, 3, 5, 6, 7, 8, 14}) EXPECT_EQ(line(y), "") << y;
    EXPECT_EQ(AttrOf(s, 30, 12), 0x70);
}

// Where the backend cannot see held keys (a plain terminal), the lines name the keys that
// stand in for them there: F12 for the menu, Shift+arrow and Ctrl+arrow for the brush.
TEST_F(InfoScreenTest, NamesTheKeysOfAPlainTerminalWhereHeldKeysCannotBeSeen) {
    for (bool visible : {true, false}) {
        backend->altVisible = visible;
        // Without this, index 0 would still be the screen of the first pass.
        backend->seenAtKey.clear();
        backend->Key(KeyEnter);
        ASSERT_FALSE(RunUntilHalt(ShowInfo).has_value());
        ASSERT_EQ(backend->seenAtKey.size(), 1u);
        const ScreenImage& s = backend->seenAtKey[0];
        // Both forms of a line fill the same 47 columns; the row of dots grows or shrinks so that
        // the key names end flush right.
        auto line = [&](int y) { return InteriorText(s, 1, y, 47); };
        EXPECT_EQ(line(16), visible ? "  Menu aufrufen ..................... ALT-Taste"
                                    : "  Menu aufrufen ..................... F12-Taste");
        EXPECT_EQ(line(17), "  Abbruch einer Funktion ............ ESC-Taste");
        EXPECT_EQ(line(18), visible ? "  Pinsel hochnehmen ......... SHIFT-LINKS-Taste"
                                    : "  Pinsel hochnehmen .......... SHIFT-Pfeiltaste");
        EXPECT_EQ(line(19), visible ? "  Pinsel löscht ............ SHIFT-RECHTS-Taste"_cp.str()
                                    : "  Pinsel löscht ............... STRG-Pfeiltaste"_cp.str());
        EXPECT_EQ(line(20), "  Rückgängig / wiederholen .... STRG-Z / STRG-Y"_cp.str());
    }
}

TEST_F(InfoScreenTest, PathRowStaysEmptyWhenTheDirectoryCannotBeRead) {
    // A working directory that was removed cannot be named any more.
    std::string gone = savedDir + "/info-gone-" + std::to_string(::getpid());
    // The process id in the name keeps test runs in the same directory apart.
    ASSERT_EQ(::mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    backend->Key(KeyEnter);
    ASSERT_FALSE(RunUntilHalt(ShowInfo).has_value());
    const ScreenImage& s = backend->seenAtKey.at(0);
    // The label is missing too, not just the path: all 51 columns are blank.
    EXPECT_EQ(InteriorText(s, 1, 9, 51), std::string(51, ' '));
    EXPECT_EQ(InteriorText(s, 2, 10, 20), " max. Seitenanzahl :") << "the rest is shown";
}

TEST_F(InfoScreenTest, BackgroundNameUsesTheUpperFourBitsAndEscCloses) {
    // 0x87 gives 8, dark grey, so the top bit counts as part of the colour. The blanks in the
    // names cover the field up to 13 characters.
    struct Case {
        Byte pageAttr;
        const char* name;
    } cases[] = {{0x17, "Blau         "}, {0x87, "Dunkelgrau   "}, {0x07, "Schwarz      "}};
    for (const Case& c : cases) {
        // A fresh backend for each case, so that screen 0 is the one of this case.
        backend = &FreshHeadless();
        State.PageAttr = c.pageAttr;
        backend->Key(KeyEsc);
        ASSERT_FALSE(RunUntilHalt(ShowInfo).has_value());
        EXPECT_EQ(InteriorText(backend->seenAtKey.at(0), 23, 13, 13), c.name);
    }
}

TEST_F(InfoScreenTest, CapacityComesFromTheMemoryAtStart) {
    SetFreeMemoryOverride(600'000);
    // The override alone would not change the capacity; it is worked out again only here.
    InitProgramState();
    backend->Key(KeyEnter);
    ASSERT_FALSE(RunUntilHalt(ShowInfo).has_value());
    EXPECT_EQ(InteriorText(backend->seenAtKey.at(0), 2, 10, 24), " max. Seitenanzahl : 125");
}

}  // namespace
