// Pages out as files: the names, a picture page's picture, and failures that leave no file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "formats/ArtFiles.h"
#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/raster/VgaRaster.h"
#include "project/Export.h"
#include "project/ExportDialog.h"
#include "project/HtmlExport.h"
#include "project/ShowExport.h"
#include "runner/Bmp.h"
#include "state/ProgramState.h"
#include "tests/project/ProjectFixture.h"
#include "tests/runner/BmpFixtures.h"
#include "tests/support/PngDecode.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace fs = std::filesystem;

namespace {

class ExportTest : public ProjectTest {
  protected:
    void SetUp() override {
        ProjectTest::SetUp();
        std::string message;
        ConsoleFont font;
        if (!FindConsoleFont(font, message)) GTEST_SKIP() << message;
    }
    void TearDown() override {
        SendMessagesToStderr(false);
        ProjectTest::TearDown();
    }
    // Page n gets a picture command in its first row.
    static void MakePicturePage(int n, const std::string& file) {
        MakeBlankPage(Page(n), n, 0x07);
        const std::string command = "GRAFIKDATEI:" + file;
        for (std::size_t i = 0; i < command.size(); ++i)
            Page(n).Screen()[CellOffset(5 + static_cast<int>(i), 1)] =
                static_cast<Byte>(command[i]);
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    DecodedPng Png(const std::string& name) const {
        std::string bytes = ReadFile(dir / name);
        DecodedPng png;
        EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), png)) << name;
        return png;
    }
};

TEST_F(ExportTest, EveryPageGoesToANumberedFileAndOnePageToExactlyItsName) {
    MakePages(3);
    ASSERT_TRUE(ExportPages("Bild.png", 0));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Bild-001.png", "Bild-002.png", "Bild-003.png"}));
    ASSERT_TRUE(ExportPages(Dir() + "Seite.PNG", 2));  // the extension in any case
    EXPECT_TRUE(fs::exists(dir / "Seite.PNG"));
    EXPECT_EQ(Files().size(), 4u);

    // Each file is its own page as the window draws it.
    for (int n : {1, 2, 3}) {
        ScreenImage screen;
        std::memcpy(screen.data(), Page(n).Screen(), screen.size());
        ConsoleFont font;
        std::string message;
        ASSERT_TRUE(FindConsoleFont(font, message));
        std::vector<std::uint32_t> window(static_cast<std::size_t>(TextWidth) * TextHeight);
        DrawTextFrame(screen, font, true, TextCursor{1, 1, 1, 0, false}, window.data());
        DecodedPng png = Png(std::string(NumberedName("Bild.png", n)));
        ASSERT_EQ(png.width, 720);
        EXPECT_EQ(FirstDifference(png, window.data()), "") << n;
    }
    EXPECT_EQ(ReadFile(dir / "Seite.PNG"), ReadFile(dir / "Bild-002.png"));
    EXPECT_EQ(NumberedName("/a/b.c/Show.xb", 17), "/a/b.c/Show-017.xb");
    EXPECT_EQ(NumberedName("Show", 125), "Show-125");
}

TEST_F(ExportTest, ArtFilesAreTheWritersBytesTitledWithTheProjectsName) {
    MakePages(2);
    State.ProjectFileName = Dir() + "Vortrag.ZOK";
    ScreenImage second;
    std::memcpy(second.data(), Page(2).Screen(), second.size());
    const struct {
        const char* name;
        std::vector<Byte> bytes;
    } cases[] = {
        {"s.ans", WriteAnsiArt(second, "Vortrag")},
        {"s.BIN", WriteBinArt(second, "Vortrag")},
        {"s.xb", WriteXBinArt(second, "Vortrag")},
    };
    SendMessagesToStderr(true);  // the .ans file tells of its blanks
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ExportPages(c.name, 2)) << c.name;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadFile(dir / c.name), std::string(c.bytes.begin(), c.bytes.end())) << c.name;
    }
}

// The five characters ANSI art cannot hold are counted over the pages written, named, and
// the formats that keep them pointed to; the other formats have nothing to tell.
TEST_F(ExportTest, AnsFilesTellHowManyCellsBecameBlanks) {
    struct Case {
        const char* name;
        int page;  // 0: every page
        std::string said;
    };
    const Case cases[] = {
        {"p.ans", 1, ""},
        {"p.ans", 2, "1 Zeichen ○ ist in .ans ein Leerzeichen; .xb und .bin behalten es.\n"},
        {"p.ans", 3, "3 Zeichen → ← sind in .ans Leerzeichen; .xb und .bin behalten sie.\n"},
        {"p.ans", 0, "5 Zeichen ○ ◙ → ← sind in .ans Leerzeichen; .xb und .bin behalten sie.\n"},
        {"p.xb", 0, ""},
        {"p.bin", 0, ""},
    };
    for (const Case& c : cases) {
        MakePages(3);
        for (int n = 1; n <= 3; ++n) MakeBlankPage(Page(n), n, 0x07);
        Page(2).Screen()[CellOffset(10, 5)] = 9;
        Page(3).Screen()[CellOffset(1, 25)] = 26;
        Page(3).Screen()[CellOffset(2, 25)] = 26;
        Page(3).Screen()[CellOffset(80, 1)] = 27;
        if (c.page == 0) Page(1).Screen()[CellOffset(40, 12)] = 10;
        SendMessagesToStderr(true);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ExportPages(c.name, c.page)) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.said.empty() ? "" : "presenter: " + c.said) << c.name << " " << c.page;
    }
}

TEST_F(ExportTest, APicturePageIsItsPictureAsTheShowPutsItOnTheDisplay) {
    MakePages(2);
    ::WriteFile((dir / "BILD.BMP").string(), MakeBmp(BmpRecipe{}));
    MakePicturePage(2, "BILD.BMP");
    ASSERT_TRUE(ExportPages("p.png", 2));
    DecodedPng png = Png("p.png");
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    ASSERT_TRUE(ShowBmp("BILD.BMP"));
    std::vector<std::uint32_t> window(static_cast<std::size_t>(GraphicsWidth) * GraphicsHeight);
    DrawGraphicsFrame(Graphics(), window.data());
    EXPECT_EQ(FirstDifference(png, window.data()), "");
    SetTextMode();

    BmpRecipe twoColours;
    twoColours.bits = 1;
    twoColours.pixel = [](int x, int y) { return (x / 8 + y) % 2; };
    ::WriteFile((dir / "BILD.BMP").string(), MakeBmp(twoColours));
    ASSERT_TRUE(ExportPages("p.png", 2));
    png = Png("p.png");
    EXPECT_EQ(png.pixels[0], 0xFF000000u);
    EXPECT_EQ(png.pixels[8], 0xFFFFFFFFu);
}

TEST_F(ExportTest, AFailureSaysWhyAndLeavesNoFileAndEarlierFilesAsTheyWere) {
    struct Case {
        const char* name;
        int page;
        const char* picture;  // page 3 shows this file
        std::string message;
        const char* readOnly = nullptr;  // an earlier file, read-only (someone else's)
    };
    const Case cases[] = {
        {"Bild.png", 0, "FEHLT.BMP", "Grafikdatei: FEHLT.BMP nicht gefunden!"},
        {"Bild.png", 0, "KAPUTT.BMP",
         "Diese BMP-Grafikdatei ist defekt oder liegt im falschen Format vor! (nur 640x480"},
        {"Bild.tif", 0, nullptr,
         "Unbekanntes Format .tif, bekannt sind: .ans .bin .xb .png .gif .webp .cast .mp4 .webm "
         ".pdf"},
        {"Bild", 1, nullptr,
         "Der Dateiname braucht eine Endung: .ans .bin .xb .png .gif .webp .cast .mp4 .webm .pdf"},
        {"Bild.png", 4, nullptr, "Seite 4 gibt es nicht: das Projekt hat 3 Seiten."},
        {"fehlt/Bild.png", 1, nullptr,
         "Kann nicht geschrieben werden (Ordner nicht gefunden): fehlt/Bild.png"},
        {"alt.txt/Bild.png", 1, nullptr, "Kann nicht geschrieben werden (Ordner nicht gefunden)"},
        // Refused as F1 refuses a read-only project, whoever may write the folder.
        {"Bild.png", 0, nullptr,
         cp437::FromUtf8("Kann nicht geschrieben werden (schreibgeschützt): Bild-002.png"),
         "Bild-002.png"},
        {"Bild.png", 2, nullptr,
         cp437::FromUtf8("Kann nicht geschrieben werden (schreibgeschützt): Bild.png"), "Bild.png"},
    };
    for (const Case& c : cases) {
        MakePages(3);
        if (c.picture) MakePicturePage(3, c.picture);
        WriteFile(dir / "KAPUTT.BMP", "BM kein Bild");
        WriteFile(dir / "alt.txt", "alt");
        WriteFile(dir / "Bild-001.png", "alt");  // an earlier export of the first page
        if (c.readOnly) {
            WriteFile(dir / c.readOnly, "fremd");
            fs::permissions(dir / c.readOnly,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        const std::vector<std::string> before = Files();
        SendMessagesToStderr(true);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ExportPages(c.name, c.page)) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        SendMessagesToStderr(false);
        EXPECT_NE(said.find("presenter: " + cp437::ToUtf8(c.message)), std::string::npos)
            << c.name << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(Files(), before) << c.name;
        EXPECT_EQ(ReadFile(dir / "Bild-001.png"), "alt") << c.name;
        if (c.readOnly) {
            EXPECT_EQ(ReadFile(dir / c.readOnly), "fremd");
            fs::remove(dir / c.readOnly);
        }
    }
}

// A name that is a folder, a device or a FIFO (also behind a link) takes no exported file:
// the export says what stands there and leaves it as it was. A file renamed over a FIFO or
// over a device's name would take it away from whoever uses it.
TEST_F(ExportTest, ANameThatIsNoFileIsRefusedWithWhatItIs) {
    MakePages(2);
    fs::create_directory(dir / "Ordner.png");
    fs::create_directory(dir / "Bild-002.bin");
    ASSERT_EQ(::mkfifo((dir / "Pipe.xb").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir / "Null.ans");
    fs::create_symlink("Ordner.png", dir / "Verweis.cast");
    WriteFile(
        dir / "player.html",
        "<html><head><title>presenter</title></head><body><!--PRESENTER-SHOW--></body></html>");
    fs::create_directory(dir / "Show.html");
    const struct {
        const char* name;
        int page;  // 0: every page, -1: the show (by its extension)
        const char* message;
    } cases[] = {
        {"Ordner.png", 1, "(ist ein Ordner): Ordner.png"},
        {"Bild.bin", 0, "(ist ein Ordner): Bild-002.bin"},  // Bild-001.bin is not left behind
        {"Pipe.xb", 2, "(ist eine benannte Pipe): Pipe.xb"},
        {"Null.ans", 1, "(ist ein Gerät): Null.ans"},
        {"Verweis.cast", -1, "(ist ein Ordner): Verweis.cast"},
    };
    const std::vector<std::string> before = Files();
    SendMessagesToStderr(true);
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const bool done = c.page >= 0 ? ExportPages(c.name, c.page) : ExportShow(c.name, {});
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(done) << c.name;
        EXPECT_EQ(said, "presenter: Kann nicht geschrieben werden " + std::string(c.message) + "\n")
            << c.name;
        EXPECT_EQ(Files(), before) << c.name;
    }
    EXPECT_TRUE(fs::is_fifo(dir / "Pipe.xb"));
    EXPECT_TRUE(fs::is_empty(dir / "Ordner.png"));
    // The browser's show says the same through its result.
    HtmlExportResult result;
    EXPECT_FALSE(ExportShowHtmlOf(RecordsOf(1, 2), State.ProjectFileName, "Show.html",
                                  (dir / "player.html").string(), {}, result));
    EXPECT_EQ(result.error, "Kann nicht geschrieben werden (ist ein Ordner): Show.html");
    EXPECT_EQ(Files(), before);
}

TEST_F(ExportTest, AFolderThatCannotBeWrittenLeavesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    MakePages(2);
    fs::create_directory(dir / "zu");
    fs::permissions(dir / "zu", fs::perms::owner_read | fs::perms::owner_exec);
    SendMessagesToStderr(true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ExportPages("zu/Bild.png", 0));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Kann nicht geschrieben werden (kein Zugriff): zu/Bild-001.png"),
              std::string::npos)
        << said;
    fs::permissions(dir / "zu", fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(dir / "zu"));
}

}  // namespace

namespace {

TEST_F(ExportTest, TheMenuCommandAsksForTheNameAndBetweenThePageAndAllPages) {
    MakePages(2);
    GoToPage(2);
    // Esc in the name box: nothing is written.
    backend->Key(KeyEsc);
    ExportDialog();
    EXPECT_TRUE(Files().empty());
    // The offered name (the project's, as a PNG), Esc at the question: this page only.
    backend->Key(KeyEnter).Key(KeyEsc).Key(KeyEnter);
    ExportDialog();
    EXPECT_TRUE(backend->scriptDone());
    EXPECT_TRUE(backend->Showed("Alle 2 Seiten exportieren, je eine Datei? Sonst nur Seite 2."));
    EXPECT_TRUE(backend->Showed("Seite 2 exportiert: "));
    ASSERT_EQ(Files(), std::vector<std::string>{"Neu.png"});
    ASSERT_TRUE(ExportPages("Seite2.png", 2));
    EXPECT_EQ(ReadFile(dir / "Neu.png"), ReadFile(dir / "Seite2.png"));
    // Enter at the question: every page, each in its own file.
    backend->Key(KeyEnter).Key(KeyEnter).Key(KeyEnter);
    ExportDialog();
    EXPECT_TRUE(backend->Showed("2 Seiten exportiert: "));
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"Neu-001.png", "Neu-002.png", "Neu.png", "Seite2.png"}));
    EXPECT_EQ(State.CurrentPage, 2);
    EXPECT_EQ(State.ProjectSaved, 1);  // exporting changes nothing in the project
}

// A project made from art is named like it, and so is the export it offers: where a file the
// export would write is there already, the menu asks once before writing over it (for all
// pages too), and the project's own files (reached by another name: a link) it never
// writes over.
TEST_F(ExportTest, TheMenuAsksBeforeWritingOverAFileAndNeverOverTheProjectsOwn) {
    const struct {
        const char* name;
        int answers;           // Esc (this page) or Enter (all pages) at the pages' question
        const char* question;  // nullptr: none; asked with the project's own
        bool yes;              // the answer
        std::vector<std::string> written;  // the files changed afterwards
    } cases[] = {
        {"MYART.ans", KeyEsc, "Die Datei MYART.ans gibt es schon. Überschreiben?", false, {}},
        {"MYART.ans",
         KeyEsc,
         "Die Datei MYART.ans gibt es schon. Überschreiben?",
         true,
         {"MYART.ans"}},
        {"Bild.png", KeyEnter, "Die Datei Bild-002.png gibt es schon. Überschreiben?", false, {}},
        {"Bild.png",
         KeyEnter,
         "Die Datei Bild-002.png gibt es schon. Überschreiben?",
         true,
         {"Bild-001.png", "Bild-002.png"}},
        {"Satz.bin",
         KeyEnter,
         "Die Datei Satz-001.bin und 1 weitere gibt es schon. Überschreiben?",
         true,
         {"Satz-001.bin", "Satz-002.bin"}},
        {"Film.cast", 0, "Die Datei Film.cast gibt es schon. Überschreiben?", false, {}},
        {"Film.html", 0, "Die Datei Film.html gibt es schon. Überschreiben?", false, {}},
        {"Neu.xb", KeyEnter, nullptr, true, {"Neu-001.xb", "Neu-002.xb"}},
        {"Verweis.png", KeyEsc, "Verweis.png ist die Projektdatei: nicht exportiert.", false, {}},
        {"Alt.bin",
         KeyEnter,
         "Alt-002.bin ist die Sicherungskopie des Projekts: nicht exportiert.",
         false,
         {}},
        {"Notiz.xb",
         KeyEsc,
         "Notiz.xb ist die Sicherung des Projekts: nicht exportiert.",
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.yes ? " Ja" : " Nein"));
        for (const std::string& f : Files()) fs::remove_all(dir / f);
        MakePages(2);
        for (int n = 1; n <= 2; ++n) MakeBlankPage(Page(n), n, 0x1E);  // nothing .ans blanks
        ShowPage(1);
        State.ProjectFileName = Dir() + "MYART.ZOK";
        WriteFile(dir / "MYART.ZOK", RecordsOf(1, 2));
        WriteFile(dir / "MYART.BAK", RecordsOf(1, 1));
        WriteFile(dir / "MYART.SAV", RecordsOf(2, 2));
        WriteFile(dir / "MYART.ans", "die Kunst");
        WriteFile(dir / "Bild-002.png", "alt");
        WriteFile(dir / "Film.cast", "alt");
        WriteFile(dir / "Satz-001.bin", "alt");
        WriteFile(dir / "Satz-002.bin", "alt");
        WriteFile(dir / "Film.html", "alt");
        fs::create_symlink("MYART.ZOK", dir / "Verweis.png");
        fs::create_symlink(dir / "MYART.BAK", dir / "Alt-002.bin");  // the numbered name
        fs::create_hard_link(dir / "MYART.SAV", dir / "Notiz.xb");
        // A link counts as its target's name and bytes: replaced by a file, it has changed.
        const auto state = [this](const std::string& f) {
            return (fs::is_symlink(dir / f) ? fs::read_symlink(dir / f).string() : "") + ">" +
                   ReadFile(dir / f);
        };
        std::map<std::string, std::string> before;
        for (const std::string& f : Files()) before[f] = state(f);
        backend->screens.clear();

        for (int i = 0; i < 60; ++i) backend->Key(KeyBackspace);  // the offered name
        for (const char* k = c.name; *k; ++k) backend->Key(static_cast<Byte>(*k));
        backend->Key(KeyEnter);
        if (c.answers) backend->Key(static_cast<Byte>(c.answers));
        if (c.question) backend->Key(c.yes ? KeyEnter : KeyEsc);
        if (!c.written.empty()) backend->Key(KeyEnter);  // what was exported
        ExportDialog();
        EXPECT_TRUE(backend->scriptDone());
        EXPECT_EQ(backend->Showed(cp437::FromUtf8(c.question ? c.question : "gibt es schon")),
                  c.question != nullptr);

        std::vector<std::string> changed;
        std::set<std::string> expected(c.written.begin(), c.written.end());
        for (const auto& [f, bytes] : before) {
            expected.insert(f);
            if (fs::exists(dir / f) && bytes != state(f)) changed.push_back(f);
        }
        EXPECT_EQ(Files(), std::vector<std::string>(expected.begin(), expected.end()));
        for (const std::string& f : c.written)
            if (!before.contains(f)) changed.push_back(f);
        std::sort(changed.begin(), changed.end());
        EXPECT_EQ(changed, c.written);
    }
}

}  // namespace
