// Importing text files onto the page on the screen.
#include <sys/stat.h>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "project/TextImport.h"
#include "tests/project/ProjectFixture.h"
#include "tests/support/Scenario.h"
#include "ui/Screen.h"

namespace {

// The page's cells and the import use different attributes, so an imported cell stands out from an
// untouched one even where both hold the same character.
constexpr Byte PageCellAttr = 0x2A;
constexpr Byte ImportAttr = 0x4F;

// The tests queue their picks and keys first, then call Import, which reads them, and compare the
// whole screen with page or with Expected. A stray write anywhere on the screen therefore fails a
// test, not just a wrong line.
class TextImportTest : public ProjectTest {
  protected:
    void SetUp() override {
        ProjectTest::SetUp();
        // A page full of marks, so that every cell the import changes shows.
        for (int r = 1; r <= ScreenRows; ++r)
            for (int c = 1; c <= ScreenCols; ++c) WriteCell(c, r, 'p', PageCellAttr);
        // The snapshot is taken after the fill and before any import; tests compare with it and
        // also put it back on the screen between imports.
        page = TextScreen();
        DrawAttr = ImportAttr;
        State.ProjectFileName = "projekt.ZOK";
        // The cursor starts away from column 1, row 1, so that the first import shows it really
        // moved there.
        State.CursorCol = 5;
        State.CursorRow = 7;
    }
    // The page with these lines written from row 1 in the import's attribute.
    ScreenImage Expected(const std::vector<std::string>& lines) const {
        // Cells beyond the end of a line keep their marks: the import must not clear the rest of a
        // row, and an empty line changes nothing in its row.
        ScreenImage s = page;
        for (std::size_t r = 0; r < lines.size(); ++r)
            for (std::size_t c = 0; c < lines[r].size(); ++c) {
                // r and c count from 0, CellOffset from 1. The character lies at the offset and
                // its attribute in the byte after it.
                int at = CellOffset(static_cast<int>(c) + 1, static_cast<int>(r) + 1);
                s[static_cast<std::size_t>(at)] = static_cast<Byte>(lines[r][c]);
                s[static_cast<std::size_t>(at) + 1] = ImportAttr;
            }
        return s;
    }
    // nullopt means that the command returned by itself. A wait for a key beyond the scripted ones
    // would end in an exit code instead.
    void Import() { EXPECT_EQ(RunUntilHalt(ImportText), std::nullopt); }
    ScreenImage page{};
};

std::string Lines(int count, int width, const std::string& end) {
    std::string t;
    for (int i = 1; i <= count; ++i) {
        std::string line = "Zeile " + std::to_string(i);
        if (width > 0)
            line = std::string(static_cast<std::size_t>(width), static_cast<char>('A' + i));
        t += line + end;
    }
    return t;
}

// Builds the same lines as Lines, without their ends; the two formulas must change together.
std::vector<std::string> ExpectedLines(int count, int width) {
    std::vector<std::string> v;
    for (int i = 1; i <= count; ++i)
        v.push_back(width > 0
                        ? std::string(static_cast<std::size_t>(width), static_cast<char>('A' + i))
                        : "Zeile " + std::to_string(i));
    return v;
}

TEST_F(TextImportTest, LinesLandOnThePageOneARow) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> rows;
    } cases[] = {
        {"three short lines", "ab\r\ncdef\r\ng", {"ab", "cdef", "g"}},
        {"Linux line ends", "ab\ncdef\ng\n", {"ab", "cdef", "g"}},
        {"carriage returns alone", "ab\rcd\r", {"ab", "cd"}},
        {"UTF-8 with umlauts", "Grüße\nÄrger über Maß\n", {"Grüße"_cp, "Ärger über Maß"_cp}},
        {"CP437 bytes as they are",
         "Gr\x81\xE1"
         "e\r\n",
         {"Gr\x81\xE1"
          "e"}},
        {"end-of-file character in line 2", "eins\r\nzw\x1Arest\r\ndrei\r\n", {"eins", "zw"}},
        {"an empty line takes its row", "a\r\n\r\nc", {"a", "", "c"}},
        {"a line of 100 characters",
         std::string(100, 'x') + "\r\nweiter",
         {std::string(80, 'x'), "weiter"}},
        {"30 lines fill 25 rows", Lines(30, 0, "\r\n"), ExpectedLines(25, 0)},
        {"25 full rows do not scroll", Lines(25, 80, "\n"), ExpectedLines(25, 80)},
        {"a tab is its glyph", "a\tb", {"a\tb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextScreen() = page;
        WriteFile(dir / "text.txt", c.bytes);
        // Entry 0 of the dialog is "..", so 1 is the only file in the folder.
        Pick(1);
        backend->Key(KeyEnter);  // the page will be overwritten: go on
        // Set to saved here, so that the check below proves the import itself cleared it.
        State.ProjectSaved = 1;
        Import();
        EXPECT_EQ(TextScreen(), Expected(c.rows));
        EXPECT_EQ(State.CursorCol, 1);
        EXPECT_EQ(State.CursorRow, 1);
        EXPECT_EQ(State.ProjectFileName, "projekt.ZOK");
        EXPECT_FALSE(State.ProjectSaved) << "the imported page must not be lost at the end";
        EXPECT_TRUE(backend->Showed("Die aktuelle Seite wird beim Import überschrieben!"_cp));
    }
}

TEST_F(TextImportTest, EscAtTheQuestionOrInTheDialogChangesNothing) {
    WriteFile(dir / "text.txt", "neu\r\n");
    Pick(1);
    backend->Key(KeyEsc);
    Import();
    // The second import gets nothing but Esc, which the file dialog takes before any file is
    // chosen.
    backend->Key(KeyEsc);
    Import();
    EXPECT_EQ(TextScreen(), page);
    EXPECT_EQ(State.ProjectFileName, "projekt.ZOK");
    EXPECT_TRUE(State.ProjectSaved);
    // Both Esc keys were read, so neither import gave up before it reached its box.
    EXPECT_TRUE(backend->scriptDone());
}

TEST_F(TextImportTest, AFileThatCannotBeOpenedIsChosenAgain) {
    // A named pipe without a writer: opening it must neither hang nor read.
    ASSERT_EQ(::mkfifo((dir / "rohr").c_str(), 0644), 0);
    WriteFile(dir / "text.txt", "gut\r\n");
    Pick(1);                 // "..", "rohr", "text.txt"
    backend->Key(KeyEnter);  // overwrite: go on
    backend->Key(KeyEnter);  // cannot be opened: choose again
    // Back in the dialog the good file is entry 2, and the question about overwriting comes once
    // more for it.
    Pick(2);
    backend->Key(KeyEnter);
    Import();
    EXPECT_TRUE(backend->Showed("Projekt kann nicht geladen werden!"));
    EXPECT_EQ(TextScreen(), Expected({"gut"}));
    EXPECT_EQ(State.ProjectFileName, "projekt.ZOK");

    // The marks go back first, since this time the import must leave the page alone.
    TextScreen() = page;
    Pick(1);
    backend->Key(KeyEnter).Key(KeyEsc);  // cannot be opened: end
    Import();
    EXPECT_EQ(TextScreen(), page);
    EXPECT_EQ(State.ProjectFileName, "projekt.ZOK");
}

}  // namespace
