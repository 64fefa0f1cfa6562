// The command line: what each form of arguments asks for, and the one-line refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/CommandLine.h"

namespace {

// One accepted command line and the fields it must give. A page of 0 means that none was asked
// for, since real page numbers start at 1; output is filled only by the forms that write a file.
struct Case {
    std::vector<std::string> args;
    StartMode mode;
    std::string file, output;
    int page;
};

TEST(CommandLine, EachFormAsksForItsTask) {
    // A value may follow its option as the next argument or after an equals sign, and options may
    // stand before or after the file name. After -- nothing is an option any more, so --help is a
    // file name there. --edit takes -x.ZOK as its name although it begins with a dash. With
    // --export the option's own value is the output and the free argument the project; with
    // --import the first name is the art and the second the output.
    const Case cases[] = {
        {{}, StartMode::Show, "", "", 0},
        {{"Vortrag.ZOK"}, StartMode::Show, "Vortrag.ZOK", "", 0},
        {{"--page", "3", "Vortrag.ZOK"}, StartMode::Show, "Vortrag.ZOK", "", 3},
        {{"Vortrag.ZOK", "--page=125"}, StartMode::Show, "Vortrag.ZOK", "", 125},
        {{"-"}, StartMode::Show, "-", "", 0},  // a lone dash is a name
        {{"--", "-x"}, StartMode::Show, "-x", "", 0},
        {{"--", "--help"}, StartMode::Show, "--help", "", 0},
        {{"--edit", "art.ans"}, StartMode::Edit, "art.ans", "", 0},
        {{"--edit", "-x.ZOK", "--page", "2"}, StartMode::Edit, "-x.ZOK", "", 2},
        {{"--edit=a b.ZOK"}, StartMode::Edit, "a b.ZOK", "", 0},
        {{"--import", "art.ans", "art.ZOK"}, StartMode::Import, "art.ans", "art.ZOK", 0},
        {{"--export", "bild.png", "Vortrag.ZOK"}, StartMode::Export, "Vortrag.ZOK", "bild.png", 0},
        {{"--export", "s.ans", "--page", "7", "V.ZOK"}, StartMode::Export, "V.ZOK", "s.ans", 7},
        {{"V.ZOK", "--export", "s.xb"}, StartMode::Export, "V.ZOK", "s.xb", 0},
        {{"--export", "s.png", "--", "-V.ZOK"}, StartMode::Export, "-V.ZOK", "s.png", 0},
        {{"--export", "Show.HTML", "V.ZOK"}, StartMode::Export, "V.ZOK", "Show.HTML", 0},
        // Help and version win wherever they stand before a fault.
        {{"--help"}, StartMode::Help, "", "", 0},
        {{"-h"}, StartMode::Help, "", "", 0},
        {{"Vortrag.ZOK", "--help", "--bogus"}, StartMode::Help, "", "", 0},
        {{"--version"}, StartMode::Version, "", "", 0},
        {{"--export", "x.png", "--version"}, StartMode::Version, "", "", 0},
    };
    for (const Case& c : cases) {
        // The arguments joined into one string, so that a failed check says which row it belongs
        // to.
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        CommandLine line = ParseCommandLine(c.args);
        // The error text is printed along, because a form refused by mistake carries its reason
        // there.
        EXPECT_EQ(line.Mode, c.mode) << shown << ": " << line.Error;
        EXPECT_EQ(line.File, c.file) << shown;
        EXPECT_EQ(line.Output, c.output) << shown;
        EXPECT_EQ(line.Page, c.page) << shown;
    }
}

TEST(CommandLine, AFaultIsOneLineThatNamesItAndPointsToHelp) {
    // A command line that must be refused. named is only a piece of the message and is searched
    // for, so the text around it may change without touching the table.
    struct Refusal {
        std::vector<std::string> args;
        std::string named;
    };
    // Misspellings close to an option, such as --hepl, --exprot and --idel, must also name the one
    // probably meant. A dot in a directory name is no extension, hence Ordner.d/x. A value of the
    // wrong kind is named as a bad value (--page -1, --idle a.ZOK), while another option in the
    // value's place counts as a missing value (--edit --page, --wait --keys). The page 99999999999
    // does not fit a 32-bit int and must be refused like any other number above 125. Options are
    // also refused where they have no effect, such as --keys for a .png.
    const Refusal cases[] = {
        {{"--bogus"}, "unbekannte Option --bogus"},
        {{"--hepl"}, "unbekannte Option --hepl, gemeint ist wohl --help"},
        {{"--exprot", "x.png", "V.ZOK"}, "gemeint ist wohl --export"},
        {{"-x"}, "unbekannte Option -x"},
        {{"--help=yes"}, "--help nimmt keinen Wert"},
        {{"--edit"}, "--edit braucht einen Dateinamen"},
        {{"--edit", "--page", "2"}, "--edit braucht einen Dateinamen"},
        {{"--edit="}, "--edit braucht einen Dateinamen"},
        {{"--page"}, "--page braucht eine Seitennummer"},
        {{"--import", "art.ans"}, "--import braucht zwei Dateinamen"},
        {{"--import"}, "--import braucht zwei Dateinamen"},
        {{"--export", "x.png"}, "--export braucht ein Projekt"},
        // The output's extension chooses the format: any other is a wrong command line.
        {{"--export", "x.tif", "a.ZOK"},
         "--export x.tif: unbekanntes Format .tif, bekannt sind .ans .bin .xb .png .gif .webp "
         ".cast .mp4 .webm .pdf .html"},
        {{"--export", "x", "a.ZOK"}, "--export x: der Name braucht eine Endung, bekannt sind"},
        {{"--export=Ordner.d/x", "a.ZOK"}, "der Name braucht eine Endung"},
        {{"a.ZOK", "b.ZOK"}, "überzähliges Argument b.ZOK"},
        {{"--export", "x.png", "a.ZOK", "b.ZOK"}, "überzähliges Argument b.ZOK"},
        {{"--edit", "a.ZOK", "b.ZOK"}, "überzähliges Argument b.ZOK"},
        {{"--import", "a.ans", "a.ZOK", "b"}, "überzähliges Argument b"},
        {{"--edit", "a.ZOK", "--export", "x.png"}, "--export geht nicht zusammen"},
        {{"--page", "1", "--page", "2", "a.ZOK"}, "--page ist zweimal angegeben"},
        {{"--page", "2"}, "--page braucht ein Projekt"},
        {{"--import", "a.ans", "a.ZOK", "--page", "1"}, "--page gilt nicht für --import"},
        // The page number: 1 to 125, digits only.
        {{"--page", "0", "a.ZOK"}, "--page 0: keine Seitennummer von 1 bis 125"},
        {{"--page", "126", "a.ZOK"}, "--page 126: keine Seitennummer"},
        {{"--page", "-1", "a.ZOK"}, "--page -1: keine Seitennummer"},
        {{"--page", "3x", "a.ZOK"}, "--page 3x: keine Seitennummer"},
        {{"--page", "", "a.ZOK"}, "--page : keine Seitennummer"},
        {{"--page", "99999999999", "a.ZOK"}, "--page 99999999999: keine Seitennummer"},
        {{"--kiosk"}, "--kiosk braucht ein Projekt"},
        {{"--kiosk=ja", "a.ZOK"}, "--kiosk nimmt keinen Wert"},
        {{"--kiosk", "--edit", "a.ZOK"}, "--kiosk geht nur mit einem Ablauf"},
        {{"--export", "x.png", "--kiosk", "a.ZOK"}, "--kiosk geht nur mit einem Ablauf"},
        {{"--idle", "60", "a.ZOK"}, "--idle gilt nur mit --kiosk"},
        {{"--kiosk", "--idle", "a.ZOK"}, "--idle a.ZOK: keine Sekundenzahl"},
        {{"--kiosk", "--idle", "0", "a.ZOK"}, "--idle 0: keine Sekundenzahl von 1 bis 86400"},
        {{"--kiosk", "--idle=86401", "a.ZOK"}, "--idle 86401: keine Sekundenzahl"},
        {{"--kiosk", "--idle", "5", "--idle", "6", "a.ZOK"}, "--idle ist zweimal angegeben"},
        {{"--kiosk", "--idel", "5", "a.ZOK"}, "gemeint ist wohl --idle"},
        // --no-links is about the address of a show in the browser, nothing else.
        {{"--no-links", "a.ZOK"}, "--no-links gilt nur für --export ZIEL.html"},
        {{"--export", "s.png", "--no-links", "a.ZOK"}, "--no-links gilt nur für --export"},
        {{"--export", "s.html", "--no-links=ja", "a.ZOK"}, "--no-links nimmt keinen Wert"},
        // The options of the exports that play and of the PDF.
        {{"--export", "s.gif", "--keys", "1 ? !", "V.ZOK"}, "--keys: unbekannte Taste ?"},
        {{"--export", "s.gif", "--keys", "*", "V.ZOK"}, "--keys: unbekannte Taste *"},
        {{"--export", "s.gif", "--keys", "ä", "V.ZOK"}, "--keys: unbekannte Taste"},
        {{"--export", "s.gif", "--max-seconds", "0", "V.ZOK"},
         "--max-seconds 0: keine Zahl von Sekunden über 0"},
        {{"--export", "s.gif", "--max-seconds=0.0001", "V.ZOK"},
         "--max-seconds 0.0001: keine Zahl"},
        {{"--export", "s.gif", "--wait", "-1", "V.ZOK"}, "--wait -1: keine Zahl"},
        {{"--export", "s.gif", "--wait", "--keys", "1", "V.ZOK"}, "--wait braucht eine Zahl"},
        {{"--export", "s.gif", "--wait", "3s", "V.ZOK"}, "--wait 3s: keine Zahl"},
        {{"--export", "s.gif", "--wait", ".", "V.ZOK"}, "--wait .: keine Zahl"},
        {{"--export", "s.gif", "--wait", "86401", "V.ZOK"}, "--wait 86401: keine Zahl"},
        {{"--export", "s.gif", "--keys", "1", "--keys", "2", "V.ZOK"},
         "--keys ist zweimal angegeben"},
        {{"--export", "s.png", "--keys", "1", "V.ZOK"}, "--keys gilt nur für einen Ablauf"},
        {{"--export", "s.pdf", "--wait", "1", "V.ZOK"}, "--wait gilt nur für einen Ablauf"},
        {{"--keys", "1", "V.ZOK"}, "--keys gilt nur für --export"},
        {{"--export", "s.gif", "--pages-per-sheet", "4", "V.ZOK"},
         "--pages-per-sheet gilt nur für .pdf"},
        {{"--export", "s.pdf", "--pages-per-sheet", "0", "V.ZOK"},
         "--pages-per-sheet 0: keine Zahl von 1 bis 16"},
        {{"--export", "s.pdf", "--pages-per-sheet", "17", "V.ZOK"},
         "--pages-per-sheet 17: keine Zahl"},
    };
    for (const Refusal& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        CommandLine line = ParseCommandLine(c.args);
        // These are EXPECT checks, so a failing row does not keep the later ones from being tried.
        EXPECT_EQ(line.Mode, StartMode::Refused) << shown;
        EXPECT_NE(line.Error.find(c.named), std::string::npos) << shown << ": " << line.Error;
        // The frame common to all refusals: the program's name in front, the way to the help at
        // the end, and no line break between, so that the message stays one line on a terminal.
        EXPECT_TRUE(line.Error.starts_with("presenter: ")) << line.Error;
        EXPECT_TRUE(line.Error.ends_with("(Hilfe: presenter --help)")) << line.Error;
        EXPECT_EQ(line.Error.find('\n'), std::string::npos) << line.Error;
    }
    // The page bounds themselves are accepted.
    EXPECT_EQ(ParseCommandLine({"--page", "1", "a.ZOK"}).Page, 1);
    EXPECT_EQ(ParseCommandLine({"--page", "125", "a.ZOK"}).Page, 125);
    // The extension is matched in upper, lower and mixed case, and .HTM counts as HTML, so
    // --no-links is accepted for all three names.
    for (const char* html : {"s.html", "S.HTM", "d/s.Html"}) {
        const CommandLine line = ParseCommandLine({"--export", html, "--no-links", "a.ZOK"});
        EXPECT_EQ(line.Mode, StartMode::Export) << html << ": " << line.Error;
        EXPECT_TRUE(line.NoLinks) << html;
    }
    // Without the option the links stay: the flag is off by default.
    EXPECT_FALSE(ParseCommandLine({"--export", "s.html", "a.ZOK"}).NoLinks);
}

TEST(CommandLine, KioskRunsTheShowForVisitorsWithAnIdleTime) {
    // A kiosk command line that is accepted. An idle of 0 means that no time was given; it cannot
    // be mixed up with a typed 0, which is refused in the table above.
    struct KioskCase {
        std::vector<std::string> args;
        std::string file;
        int page, idle;
    };
    // 86400 seconds, one day, is the largest idle time, and 86401 is refused above. In the last
    // row --idle stands after -- and is the project's name, so no idle time is set.
    const KioskCase cases[] = {
        {{"--kiosk", "V.ZOK"}, "V.ZOK", 0, 0},
        {{"V.ZOK", "--kiosk", "--idle", "90"}, "V.ZOK", 0, 90},
        {{"--idle=86400", "--kiosk", "--page", "4", "V.ZOK"}, "V.ZOK", 4, 86400},
        {{"--kiosk", "--", "--idle"}, "--idle", 0, 0},
    };
    for (const KioskCase& c : cases) {
        CommandLine line = ParseCommandLine(c.args);
        // Kiosk is a flag beside the mode: the program still runs a show, with the same file and
        // page fields.
        EXPECT_EQ(line.Mode, StartMode::Show) << c.args[0] << ": " << line.Error;
        EXPECT_TRUE(line.Kiosk);
        EXPECT_EQ(line.File, c.file);
        EXPECT_EQ(line.Page, c.page);
        EXPECT_EQ(line.IdleSeconds, c.idle);
    }
    EXPECT_FALSE(ParseCommandLine({"V.ZOK"}).Kiosk);
}

TEST(CommandLine, TheExportsThatPlayTakeTheirKeyPathAndTimes) {
    // The blanks in the key path only separate and are dropped, and the letter a becomes A, so six
    // keys remain. Times are typed in seconds and kept in milliseconds: 1.5 becomes 1500 and 60
    // becomes 60000. The extension .GIF in capitals is accepted as well.
    CommandLine line = ParseCommandLine({"--export", "s.GIF", "--keys", "_ 4 ! > < a", "--wait=1.5",
                                         "--max-seconds", "60", "V.ZOK"});
    EXPECT_EQ(line.Mode, StartMode::Export) << line.Error;
    EXPECT_TRUE(line.Export.KeysGiven);
    EXPECT_EQ(line.Export.Keys, "_4!><A");
    EXPECT_EQ(line.Export.WaitMs, 1500u);
    EXPECT_EQ(line.Export.MaxMs, 60'000u);
    // Without them: the page's first key entry after 3 s, at most 300 s; an empty path ends
    // at the first page that waits for a key.
    line = ParseCommandLine({"--export", "s.webm", "V.ZOK"});
    // KeysGiven is what tells a missing --keys from an empty one, since Keys can be empty in both
    // cases.
    EXPECT_FALSE(line.Export.KeysGiven);
    EXPECT_EQ(line.Export.WaitMs, 3000u);
    EXPECT_EQ(line.Export.MaxMs, 300'000u);
    // 0.0005 seconds is half a millisecond and is rounded up to 1. The 0.0001 seconds refused
    // above would come out as 0 milliseconds.
    line = ParseCommandLine({"--export", "s.cast", "--keys", "", "--wait", "0.0005", "V.ZOK"});
    EXPECT_TRUE(line.Export.KeysGiven);
    EXPECT_EQ(line.Export.Keys, "");
    EXPECT_EQ(line.Export.WaitMs, 1u);  // rounded to the millisecond
    // --pages-per-sheet belongs to the PDF alone and may be combined with --page; the two numbers
    // go to separate fields.
    line =
        ParseCommandLine({"--export", "h.pdf", "--pages-per-sheet", "6", "--page", "2", "V.ZOK"});
    EXPECT_EQ(line.Mode, StartMode::Export) << line.Error;
    EXPECT_EQ(line.Export.PagesPerSheet, 6);
    EXPECT_EQ(line.Page, 2);
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionTheOneVersion) {
    const std::string usage = UsageText();
    // An option added to the parser needs its entry here as well, or nothing notices when the help
    // leaves it out.
    for (const char* option :
         {"--edit", "--page", "--import", "--export", "--help", "-h", "--version", ".png", "-001",
          "--kiosk", "--idle", "--no-links", "--keys", "--wait", "--max-seconds",
          "--pages-per-sheet", ".gif", ".webm", ".pdf"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // The formats stand in the same order as in the refusal of an unknown extension, so both texts
    // have to change together when a format is added.
    EXPECT_NE(usage.find(".png .gif .webp .cast .mp4 .webm .pdf .html"), std::string::npos);
    // Every line fits a terminal of 80 columns (UTF-8: a column per character).
    std::size_t column = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 and they
    // are skipped: ü, two bytes long, counts once. The mask is tested before ++column, so only the
    // first byte of a character raises the count. The 80th character of a line is the first to
    // fail.
    for (char c : usage) {
        if (c == '\n') {
            // The line feed takes no column itself; the count starts again for the next line.
            column = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++column > 79) {
            ADD_FAILURE() << "a line of --help is wider than 79 columns: " << usage;
            // One report is enough: without the break every further character of the wide line
            // would add another failure with the whole help text.
            break;
        }
    }
    // The macro must be a string literal, because it is joined with the text on both sides of it
    // at compile time.
    EXPECT_EQ(VersionText(), "presenter " PRESENTER_VERSION "\n");
}

// --import writes only a project file of its own name: never over the art it reads (nor the
// project's backup over it), never over a file that is no project (a second run would have
// made the art's backup a project too), never to a name without .ZOK. Refused as a wrong command
// line, before anything.
TEST(CommandLine, NoImportOrExportWritesOverItsOwnInputNorAnImportOverANonProject) {
    namespace fs = std::filesystem;
    // An array and not a pointer to a literal, because mkdtemp writes the directory's real name
    // over the six X.
    char pattern[] = "/tmp/importXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // The working directory belongs to the whole process, so the old one is remembered here and
    // set again at the end for the tests that follow.
    const fs::path dir = pattern, before = fs::current_path();
    fs::current_path(dir);
    std::ofstream("a.ans") << "\x1b[31mKunst\r\n";
    // 4 + 4092 makes 4096 bytes, the size of one page record, and the first four are its magic.
    // That is what makes this file a project, in contrast to Text.ZOK, which has just the name of
    // one.
    std::ofstream("Alt.ZOK") << "ZOK\r" + std::string(4092, ' ');
    std::ofstream("Text.ZOK") << "kein Projekt\n";
    fs::create_directory("Ordner.ZOK");
    // The link's name ends in .ZOK but it leads to a.ans, so comparing the two names would not
    // show that the output is the art itself.
    fs::create_symlink("a.ans", "Verweis.ZOK");
    std::ofstream("Alt.BAK") << "\x1b[32mAlte Kunst\r\n";          // art named like a backup
    std::ofstream("Vor.BAK") << "ZOK\r" + std::string(4092, ' ');  // a project's backup
    std::ofstream("Vor.ZOK") << "ZOK\r" + std::string(4092, '-');
    // An import to be tried against the files made above. Alt.BAK and Vor.BAK differ only in their
    // contents: both would be overwritten by the backup of their .ZOK, but Alt.BAK holds art and
    // is refused, while Vor.BAK holds a project and passes. klein.zok shows that the ending may be
    // in lower case.
    struct Case {
        std::string art, out;
        const char* refusal;  // nullptr: the import may go on
    } cases[] = {
        {"a.ans", "a.ans", "ZIEL muss auf .ZOK enden: a.ans"},
        {"a.ans", "a", "ZIEL muss auf .ZOK enden: a"},
        {"a.ans", "Neu.ZOK.txt", "ZIEL muss auf .ZOK enden"},
        {"Alt.ZOK", "./Alt.ZOK", "ZIEL ist die Grafik selbst: ./Alt.ZOK"},
        {"a.ans", "Verweis.ZOK", "ZIEL ist die Grafik selbst: Verweis.ZOK"},
        {"a.ans", "Text.ZOK", "Text.ZOK gibt es schon und ist kein Projekt"},
        {"a.ans", "Ordner.ZOK", "Ordner.ZOK gibt es schon und ist kein Projekt"},
        {"Alt.BAK", "Alt.ZOK", "die Sicherungskopie von ZIEL wäre die Grafik selbst: Alt.BAK"},
        {"Vor.BAK", "Vor.ZOK", nullptr},  // the backup and the project change places
        {"a.ans", "Neu.ZOK", nullptr},
        {"a.ans", "klein.zok", nullptr},
        {"a.ans", "Alt.ZOK", nullptr},  // a project: it becomes the backup
    };
    // An export to the very file it reads (an art file's own name) is refused the same way.
    CommandLine exported = ParseCommandLine({"--export", "./a.ans", "--page", "1", "a.ans"});
    // ./a.ans and a.ans are spelled differently but are one file, so the export must be refused
    // although the texts are not equal. The message repeats the output as it was typed.
    EXPECT_EQ(exported.Mode, StartMode::Refused);
    EXPECT_NE(exported.Error.find("--export: ZIEL ist das Projekt selbst: ./a.ans"),
              std::string::npos)
        << exported.Error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art + " " + c.out);
        CommandLine line = ParseCommandLine({"--import", c.art, c.out});
        if (!c.refusal) {
            EXPECT_EQ(line.Mode, StartMode::Import) << line.Error;
            // An accepted import has no refusal to look at, so the checks below are skipped.
            continue;
        }
        EXPECT_EQ(line.Mode, StartMode::Refused);
        EXPECT_NE(line.Error.find(c.refusal), std::string::npos) << line.Error;
        // Refusals about an import's target also name the option right after the program's name.
        EXPECT_TRUE(line.Error.starts_with("presenter: --import: ")) << line.Error;
    }
    // Only EXPECT checks stand between the change of directory and this line, so a failed check
    // still gets here. The directory is left before it is removed; otherwise the process would
    // stand in one that no longer exists.
    fs::current_path(before);
    fs::remove_all(dir);
}

}  // namespace
