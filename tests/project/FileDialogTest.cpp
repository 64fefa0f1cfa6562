// The file dialog over real folders: the listing, its order and layout, the highlight, the
// top and bottom lines, directories, drive letters, long and UTF-8 names.
#include <sys/time.h>

#include <cstring>
#include <ctime>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/FileDialog.h"
#include "tests/project/ProjectFixture.h"
#include "tests/support/Scenario.h"

namespace fs = std::filesystem;

namespace {

class FileDialogTest : public ProjectTest {
  protected:
    void Touch(const std::string& utf8Name, std::size_t size = 0) {
        WriteFile(dir / utf8Name, std::string(size, 'x'));
    }
    // Runs the dialog; the chosen file or "" after Esc.
    CountedString Run() {
        CountedString chosen = "vorher";
        State.ProjectFileName = "Projekt";
        bool took = false;
        auto code = RunUntilHalt([&] { took = ChooseFile(chosen); });
        EXPECT_EQ(code, std::nullopt);
        EXPECT_EQ(State.ProjectFileName,
                  "Projekt");  // the choice is the caller's, not the project's
        if (!took) {
            EXPECT_EQ(chosen, "vorher");
            return "";
        }
        return chosen;
    }
    // The screen as it was when the last scripted key arrived.
    const ScreenImage& AtLastKey() const { return backend->seenAtKey.back(); }
    // Slots of 14 cells, each label one cell in.
    static std::string Slots(std::initializer_list<std::string> labels) {
        std::string t;
        for (const std::string& l : labels) t += " " + l + std::string(13 - l.size(), ' ');
        return t;
    }
    static std::string Text(const ScreenImage& s, int col, int row, int count) {
        std::string t;
        for (int c = col; c < col + count; ++c) t += static_cast<char>(s[CellOffset(c, row)]);
        return t;
    }
    // The one highlighted slot of the first count, -1 for none, -2 for more.
    static int HighlightedSlot(const ScreenImage& s, int count) {
        int found = -1;
        for (int slot = 0; slot < count; ++slot) {
            int col = 6 + (slot % 5) * 14, row = 5 + slot / 5;
            if (s[CellOffset(col, row) + 1] == 0x07) {
                if (found >= 0) return -2;  // two highlights
                found = slot;
            }
        }
        return found;
    }
};

TEST_F(FileDialogTest, ControlBytesInNamesAreShownAsGlyphsInTheirSlots) {
    Touch("a\nb");
    Touch("c\bd");
    Touch("e\af");
    backend->Key(KeyEsc);
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(backend->bells, 0);
    EXPECT_EQ(Text(AtLastKey(), 6, 5, 56), Slots({"../", "a\nb", "c\bd", "e\af"}));
    EXPECT_EQ(AtLastKey()[CellOffset(5, 4)], 0xC9);  // the frame where it belongs
    EXPECT_EQ(AtLastKey()[CellOffset(5, 6)], 0xC8);  // one row of entries, then the frame
}

TEST_F(FileDialogTest, TheWindowHasOneRowForEveryFiveEntriesUpToAHundred) {
    struct Case {
        int files, entries, height;
    } cases[] = {{0, 1, 3}, {6, 7, 4}, {99, 100, 22}, {105, 100, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
        for (int i = 0; i < c.files; ++i) Touch("f" + std::to_string(1000 + i));
        EXPECT_EQ(ListDirectory(Dir()).size(), static_cast<std::size_t>(c.entries));
        backend->Key(KeyEsc);
        EXPECT_EQ(Run(), "");
        const ScreenImage& s = AtLastKey();
        EXPECT_EQ(s[CellOffset(5, 4)], 0xC9);
        EXPECT_EQ(s[CellOffset(5, 3 + c.height)], 0xC8);
        EXPECT_EQ(s[CellOffset(76, 3 + c.height)], 0xBC);
        if (4 + c.height <= ScreenRows) {
            EXPECT_NE(s[CellOffset(5, 4 + c.height)], 0xBA);  // nothing framed below
        }
    }
    // Closed, the window has put back every cell it covered.
    EXPECT_EQ(std::memcmp(TextScreen().data(), Page(1).Screen(), sizeof(ScreenImage)), 0);
}

TEST_F(FileDialogTest, DirectoriesComeFirstAndEveryGroupIsInCodeOrder) {
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / "Alpha");
    fs::create_directory(dir / ".cache");
    for (const char* n : {"b.txt", "A.ZOK", "Zeta", ".versteckt"}) Touch(n);
    std::vector<std::string> names;
    for (const FileEntry& e : ListDirectory(Dir())) names.push_back(e.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"..", "Alpha", "sub", "A.ZOK", "Zeta", "b.txt"}));
    backend->Key(KeyEsc);
    Run();
    const ScreenImage& s = AtLastKey();
    // Five slots of 14 cells a row, each name one cell into its slot; directories marked.
    EXPECT_EQ(Text(s, 6, 5, 70), Slots({"../", "Alpha/", "sub/", "A.ZOK", "Zeta"}));
    EXPECT_EQ(Text(s, 6, 6, 14), Slots({"b.txt"}));
    EXPECT_EQ(HighlightedSlot(s, 6), 0);
    EXPECT_EQ(s[CellOffset(19, 5) + 1], 0x07);
    EXPECT_EQ(s[CellOffset(20, 5) + 1], 0x70);
}

TEST_F(FileDialogTest, TheHighlightMovesOnlyToEntriesThatExist) {
    for (int i = 0; i <= 10; ++i) Touch("f" + std::to_string(10 + i));  // entries 1..11
    struct Case {
        const char* name;
        std::vector<Byte> moves;
        int entry;
    } cases[] = {
        {"down from 7 stays", {77, 77, 77, 77, 77, 77, 77, 80}, 7},
        {"up from 7", {77, 77, 77, 77, 77, 77, 77, 72}, 2},
        {"right from 7", {77, 77, 77, 77, 77, 77, 77, 77}, 8},
        {"down from 6", {77, 77, 77, 77, 77, 77, 80}, 11},
        {"left from 0 stays", {75, 77}, 1},
        {"down, down, down", {80, 80, 80}, 10},
        {"right past the end stays", {80, 80, 77, 77}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend->seenAtKey.clear();
        for (Byte m : c.moves) backend->Ext(m);
        backend->Key(KeyEnter);
        EXPECT_EQ(Run(), Dir() + "f" + std::to_string(10 + c.entry - 1));
        EXPECT_EQ(HighlightedSlot(AtLastKey(), 12), c.entry);  // the old highlight is gone
    }
}

TEST_F(FileDialogTest, EnterOpensADirectoryAndEscStaysThere) {
    fs::create_directory(dir / "Unter");
    WriteFile(dir / "Unter" / "innen.txt", "x");
    backend->Ext(Scan::Right).Key(KeyEnter).Ext(Scan::Right).Key(KeyEnter);
    EXPECT_EQ(Run(), Dir() + "Unter/innen.txt");
    EXPECT_EQ(fs::current_path(), dir / "Unter");

    fs::current_path(dir);
    backend->Ext(Scan::Right).Key(KeyEnter).Key(KeyEsc);
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(fs::current_path(), dir / "Unter");  // the dialog does not go back
    backend->Key(KeyEnter).Key(KeyEsc);            // ".." is the parent
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(fs::current_path(), dir);
}

TEST_F(FileDialogTest, OnlyDriveCExistsTheOthersRingTheBell) {
    Touch("datei");
    backend->Ext(Scan::Right).Keys("c");  // lists again, the highlight back on the first
    backend->Keys("aCdEb").Key(KeyEsc);
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(backend->bells, 4);
    EXPECT_EQ(fs::current_path(), dir);
    EXPECT_EQ(HighlightedSlot(backend->seenAtKey[2], 2), 0);
}

TEST_F(FileDialogTest, TheInfoLineShowsNameSizeDateAndTime) {
    Touch("DEMO.ZOK", 1234);
    std::tm t{};
    t.tm_year = 93, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 9, t.tm_min = 5, t.tm_isdst = -1;
    timeval times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
    ASSERT_EQ(::utimes((dir / "DEMO.ZOK").c_str(), times), 0);
    ASSERT_EQ(::utimes(dir.c_str(), times), 0);
    backend->Ext(Scan::Right).Key(KeyEsc);
    Run();
    const std::string info = " Datei DEMO.ZOK mit 1234 Bytes vom 5.3.1993 um 9:05 ";
    const ScreenImage& s = AtLastKey();
    EXPECT_EQ(Text(s, 7, 6, static_cast<int>(info.size()) + 1), info + "\xCD");
    EXPECT_EQ(s[CellOffset(76, 6)], 0xBC);
    // The directory ".." on the first key; the top line names the folder.
    const ScreenImage& first = backend->seenAtKey[0];
    EXPECT_EQ(Text(first, 7, 6, 17), " Verzeichnis ../ ");
    EXPECT_EQ(Text(first, 7, 4, 17 + static_cast<int>(Dir().size()) + 1),
              " [A|B|C|D|E|ESC] " + Dir() + " ");
}

TEST_F(FileDialogTest, ALongPathShowsItsEnd) {
    const std::string p51 = "/" + std::string(49, 'a') + "/";
    const std::string p60 = "/" + std::string(58, 'b') + "/";
    EXPECT_EQ(PathTitle(p51), " [A|B|C|D|E|ESC] " + p51 + " ");
    EXPECT_EQ(PathTitle(p60), " [A|B|C|D|E|ESC] ..." + p60.substr(12) + " ");
    EXPECT_EQ(PathTitle(p60).size(), 69u);  // the top frame line between its corners
}

TEST_F(FileDialogTest, LongNamesThatDifferInTheirExtensionStayApart) {
    // A project and its backup: the cut names must not look the same.
    const std::string start = "Ein langer Projektname mit vielen Worten darin";
    Touch(start + ".ZOK");
    Touch(start + ".BAK");
    backend->Ext(Scan::Right).Key(KeyEsc);
    EXPECT_EQ(Run(), "");
    const ScreenImage& s = AtLastKey();
    EXPECT_EQ(Text(s, 21, 5, 13), "Ein lang\xAF.BAK");
    EXPECT_EQ(Text(s, 35, 5, 13), "Ein lang\xAF.ZOK");
    EXPECT_NE(Text(s, 7, 6, 69).find("\xAF.BAK mit 0 Bytes vom "), std::string::npos);
}

TEST_F(FileDialogTest, LongNamesAreShownCutAndChosenWhole) {
    const std::string name =
        "eine-sehr-lange-Datei-mit-einem-Namen-der-weit-ueber-den-Rand-geht.txt";
    Touch(name);
    fs::create_directory(dir / "ein-langes-Verzeichnis");
    backend->Ext(Scan::Right).Ext(Scan::Right).Key(KeyEnter);
    EXPECT_EQ(Run(), Dir() + name);
    const ScreenImage& s = AtLastKey();
    EXPECT_EQ(Text(s, 21, 5, 14), "ein-langes-\xAF/ ");
    EXPECT_EQ(Text(s, 35, 5, 14), "eine-seh\xAF.txt ");
    // The info line is cut to the frame: the corner stays.
    const std::string info = Text(s, 7, 6, 69);
    EXPECT_EQ(info.substr(0, 22), " Datei eine-sehr-lange");
    EXPECT_NE(info.find("\xAF.txt mit 0 Bytes vom "), std::string::npos);
    EXPECT_EQ(info.back(), ' ');
    EXPECT_EQ(s[CellOffset(76, 6)], 0xBC);
    EXPECT_EQ(s[CellOffset(77, 6)], ' ');
}

TEST_F(FileDialogTest, Utf8NamesAreShownInCp437AndOpenCorrectly) {
    Touch("Übung-äöß.txt");
    fs::create_directory(dir / "Büro");
    WriteFile(dir / "Büro" / "Grüße", "x");
    backend->Ext(Scan::Right).Ext(Scan::Right).Key(KeyEsc);
    Run();
    EXPECT_EQ(Text(AtLastKey(), 21, 5, 28), "Büro/         Übung-äöß.txt "_cp.str());
    backend->Ext(Scan::Right).Key(KeyEnter).Ext(Scan::Right).Key(KeyEnter);
    const CountedString chosen = Run();
    EXPECT_EQ(chosen, Dir() + "Büro/Grüße"_cp.str());
    EXPECT_TRUE(FileExists(chosen));
}

}  // namespace
