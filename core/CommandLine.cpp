/*
 * Turns the argument list into one CommandLine and builds the version and usage texts. Run walks
 * the arguments once: options go to Option, which fetches a value through Value and checks it at
 * once, and the rest gather in files. Rules that join several arguments wait for Files and
 * ExportOptionsFit at the end, so --page may stand before or after the task it belongs to. A
 * refusal goes through Refuse, which drops what was gathered and leaves the error. Nothing is
 * printed here; the caller gets a result or a text.
 */
#include "core/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "ProgramVersion.h"  // made by CMake from the project's VERSION
#include "core/CommandLineTasks.h"
#include "platform/Dos.h"
#include "project/Export.h"
#include "project/HtmlExport.h"
#include "project/ShowExport.h"
#include "runner/JumpData.h"
#include "state/ProgramState.h"

namespace {

// The names Unknown can suggest. Option tests the names on its own, so a new option needs an entry
// here and a branch there.
constexpr std::string_view Options[] = {
    "--help", "--version",  "--edit", "--page", "--import",      "--export",         "--kiosk",
    "--idle", "--no-links", "--keys", "--wait", "--max-seconds", "--pages-per-sheet"};
// The options of the exports that play, and of the PDF.
constexpr std::string_view PlayOptions[] = {"--keys", "--wait", "--max-seconds"};
constexpr std::string_view SheetOption = "--pages-per-sheet";
// 24 hours, 86,400,000 ms. Seconds compares its whole seconds with a thousandth of this, so 86400
// passes and 86401 is refused.
constexpr std::uint64_t LongestMs = 24 * 3600 * 1000;
constexpr int MostPagesPerSheet = 16;

// The edit distance of two short words (a typed option and a known one).
std::size_t Distance(std::string_view a, std::string_view b) {
    // One row of the table is enough: before round i, row[j] is the distance from the first i - 1
    // letters of a to the first j of b. The round overwrites it from the left, so up saves the old
    // row[j], which the next column needs as its diagonal. --hepl against --help costs two
    // replacements and gives 2.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// "unbekannte Option --hepl, gemeint ist wohl --help" for a slip of the fingers.
std::string Unknown(const std::string& name) {
    std::string text = "unbekannte Option " + name;
    // The first name within two changes wins, not the nearest, so the order of Options decides
    // between candidates. Two is just enough for a pair of swapped letters.
    for (std::string_view known : Options)
        if (Distance(name, known) <= 2) return text + ", gemeint ist wohl " + std::string(known);
    return text;
}

// State of one pass over the arguments. The handlers return true to go on and false when result is
// final, be it a refusal, the help or the version, so a caller only has to pass the false on.
struct Parser {
    explicit Parser(const std::vector<std::string>& arguments) : args(arguments) {}

    const std::vector<std::string>& args;
    // Index of the next unread argument. Value moves it too, so Run does not take an option's
    // value for a file.
    std::size_t next = 0;
    CommandLine result;
    std::vector<std::string> files;  // the arguments that are no options
    bool pageGiven = false;
    bool idleGiven = false;
    std::vector<std::string> exportOptions;  // given: --keys, --wait, ... (for the checks)

    bool Refuse(const std::string& why) {
        // Starts from an empty result so that no mode or file read earlier survives beside the
        // error.
        result = CommandLine{};
        result.Mode = StartMode::Refused;
        result.Error = "presenter: " + why + " (Hilfe: presenter --help)";
        return false;
    }

    // The value of an option: given as --name=value, or the next argument. An argument that
    // is itself an option is no value: the value is missing.
    std::optional<std::string> Value(const std::string& missing,
                                     std::optional<std::string>& given) {
        // An inline value may begin with two dashes, as in --edit=--x, while a separate one may
        // not. A single dash is no hindrance: --edit -x takes -x as the file name.
        if (given) return std::exchange(given, std::nullopt);
        if (next < args.size() && !args[next].starts_with("--")) return args[next++];
        Refuse(missing);
        return std::nullopt;
    }

    bool SetMode(StartMode mode, std::string_view name) {
        // Show stands for no task chosen yet, so naming the same task twice is refused just as two
        // different ones are.
        if (result.Mode != StartMode::Show)
            return Refuse(std::string(name) + " geht nicht zusammen mit einer anderen Aufgabe");
        result.Mode = mode;
        return true;
    }

    // A whole number from 1 to max, digits only; false when the text is none.
    static bool Number(std::string_view text, int max, int& n) {
        // A minus sign is read, so -5 parses and then fails the range; a number too large for an
        // int comes back as an error, and 12x stops before the end of the text. A refused text may
        // still change n, which does no harm because the callers then clear the result through
        // Refuse.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        return error == std::errc{} && end == text.data() + text.size() && n >= 1 && n <= max;
    }

    bool Page(std::string_view text) {
        if (pageGiven) return Refuse("--page ist zweimal angegeben");
        if (!Number(text, MaxPages, result.Page))
            return Refuse("--page " + std::string(text) + ": keine Seitennummer von 1 bis " +
                          std::to_string(MaxPages));
        pageGiven = true;
        return true;
    }

    bool Idle(std::string_view text) {
        if (idleGiven) return Refuse("--idle ist zweimal angegeben");
        if (!Number(text, MaxIdleSeconds, result.IdleSeconds))
            return Refuse("--idle " + std::string(text) + ": keine Sekundenzahl von 1 bis " +
                          std::to_string(MaxIdleSeconds));
        idleGiven = true;
        return true;
    }

    // A number of seconds above 0 (a decimal fraction allowed), in milliseconds.
    bool Seconds(const std::string& name, std::string_view text, std::uint64_t& ms) {
        // Digits, a point and more digits, counted in milliseconds (the rest rounded).
        std::uint64_t whole = 0, fraction = 0, scale = 1000;
        std::size_t i = 0, digits = 0;
        // The bound on whole ends the loop long before 64 bits overflow. A number that large fails
        // below, by its unread digits or by its size.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && whole <= LongestMs;
             ++i, ++digits)
            whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (i < text.size() && text[i] == '.') {
            // scale is the worth in milliseconds of the digit just read: 100, 10, 1, then 0 once
            // rounding is done. 1.2346 adds 200, 30 and 4, the 6 rounds up, and ms becomes 1235.
            for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
                if (scale > 1) {
                    scale /= 10;
                    fraction += static_cast<std::uint64_t>(text[i] - '0') * scale;
                } else if (scale == 1 && text[i] >= '5') {
                    ++fraction;  // the first digit below a millisecond rounds
                    scale = 0;
                } else {
                    scale = 0;
                }
            }
        }
        ms = whole * 1000 + fraction;
        // digits counts both sides of the point, so .5 and 5. are numbers and a lone point is
        // none. 0.0004 comes to 0 ms and is refused, 0.0005 rounds to 1 ms.
        if (i != text.size() || digits == 0 || ms == 0 || whole > LongestMs / 1000)
            return Refuse(name + " " + std::string(text) +
                          ": keine Zahl von Sekunden über 0 (bis " +
                          std::to_string(LongestMs / 1000) + ")");
        return true;
    }

    // The export's own options, each once.
    bool ExportOption(const std::string& name, const std::string& value) {
        if (std::find(exportOptions.begin(), exportOptions.end(), name) != exportOptions.end())
            return Refuse(name + " ist zweimal angegeben");
        exportOptions.push_back(name);
        if (name == "--keys") {
            // Kept apart from Keys because --keys= is accepted: an empty list of keys differs from
            // no option at all.
            result.Export.KeysGiven = true;
            result.Export.Keys.clear();
            for (char c : value) {
                if (c == ' ') continue;
                if (!IsJumpKeyChar(c))
                    return Refuse("--keys: unbekannte Taste " + std::string(1, c) +
                                  " (Tasten wie in den Sprungdaten: A-Z 0-9 ! _ > <)");
                // Capitals lie 32 below the small letters. With the blanks skipped, "_ 4 ! >" is
                // stored as "_4!>".
                result.Export.Keys += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            }
            return true;
        }
        if (name == "--wait") return Seconds(name, value, result.Export.WaitMs);
        if (name == "--max-seconds") return Seconds(name, value, result.Export.MaxMs);
        // Only --pages-per-sheet is left here. A further export option needs its own branch above,
        // or its value would be read as a page count.
        if (!Number(value, MostPagesPerSheet, result.Export.PagesPerSheet))
            return Refuse(name + " " + value + ": keine Zahl von 1 bis " +
                          std::to_string(MostPagesPerSheet));
        return true;
    }

    // The export's options only with an export of a format they mean something for.
    bool ExportOptionsFit() {
        // Mode and target are final only now, since these options may come before --export. With a
        // .pdf target --keys is refused, with a .gif target --pages-per-sheet.
        for (const std::string& name : exportOptions) {
            if (result.Mode != StartMode::Export) return Refuse(name + " gilt nur für --export");
            const bool play = std::find(std::begin(PlayOptions), std::end(PlayOptions), name) !=
                              std::end(PlayOptions);
            const CountedString out = result.Output;
            if (play && !ShowExportPlays(out))
                return Refuse(name + " gilt nur für einen Ablauf als .gif .webp .cast .mp4 .webm");
            if (name == SheetOption && !(IsShowExportName(out) && !ShowExportPlays(out)))
                return Refuse(name + " gilt nur für .pdf");
        }
        return true;
    }

    // One option; false when the command line is refused or the parsing is done (help).
    bool Option(const std::string& arg) {
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign, so --export=a=b.pdf keeps a=b.pdf as its value.
        if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const bool exportOption =
            name == "--keys" || name == "--wait" || name == "--max-seconds" || name == SheetOption;
        const bool takesValue = exportOption || name == "--edit" || name == "--page" ||
                                name == "--import" || name == "--export" || name == "--idle";
        // Must come before the flags are handled, or --kiosk=1 would count as --kiosk and its
        // value be lost.
        if (inlineValue && !takesValue) {
            if (name == "--help" || name == "--version" || name == "--kiosk" ||
                name == "--no-links")
                return Refuse(name + " nimmt keinen Wert");
            return Refuse(Unknown(name));
        }
        // Help and version discard what came before and, by returning false, leave the rest
        // unread: --help --bogus shows the help, while --bogus --help is refused at --bogus.
        if (name == "--help" || name == "-h") {
            result = CommandLine{};
            result.Mode = StartMode::Help;
            return false;
        }
        if (name == "--version") {
            result = CommandLine{};
            result.Mode = StartMode::Version;
            return false;
        }
        if (name == "--kiosk") {
            result.Kiosk = true;
            return true;
        }
        if (name == "--no-links") {
            result.NoLinks = true;
            return true;
        }
        // An unknown name has to stop here, before Value could take the next argument for it.
        if (!takesValue) return Refuse(Unknown(name));
        std::optional<std::string> value =
            Value(name == "--page"     ? "--page braucht eine Seitennummer"
                  : name == "--idle"   ? "--idle braucht eine Sekundenzahl"
                  : name == "--import" ? "--import braucht zwei Dateinamen: GRAFIK ZIEL.ZOK"
                  : name == "--keys"   ? "--keys braucht Tasten, etwa \"_ 4 ! >\""
                  : exportOption       ? name + " braucht eine Zahl"
                                       : name + " braucht einen Dateinamen",
                  inlineValue);
        if (!value) return false;
        if (name == "--page") return Page(*value);
        if (name == "--idle") return Idle(*value);
        if (exportOption) return ExportOption(name, *value);
        // Numbers and seconds refuse an empty text in their own parsers and an empty --keys is
        // valid, so only file names reach this test.
        if (value->empty()) return Refuse(name + " braucht einen Dateinamen");
        if (name == "--edit") {
            if (!SetMode(StartMode::Edit, name)) return false;
            result.File = *value;
            return true;
        }
        if (name == "--export") {
            if (!SetMode(StartMode::Export, name)) return false;
            if (!IsCommandLineExportName(*value)) {
                const std::string ext = SplitPath(*value).Ext;
                return Refuse("--export " + *value +
                              (ext.empty() ? ": der Name braucht eine Endung"
                                           : ": unbekanntes Format " + ext) +
                              ", bekannt sind " + CommandLineExportExtensions());
            }
            result.Output = *value;
            return true;
        }
        // --import ART OUT.ZOK
        if (!SetMode(StartMode::Import, name)) return false;
        result.File = *value;
        // The second name has no inline form, so Value gets an empty optional and reads the next
        // argument. --import=ART OUT.ZOK therefore works as well.
        std::optional<std::string> none;
        std::optional<std::string> out =
            Value("--import braucht zwei Dateinamen: GRAFIK ZIEL.ZOK", none);
        if (!out) return false;
        if (out->empty()) return Refuse("--import braucht einen Dateinamen");
        // Never over the art itself, nor over a file that is no project.
        const std::string refusal =
            ImportOutputRefusal(FromFileSystemName(*value), FromFileSystemName(*out));
        if (!refusal.empty()) return Refuse(refusal);
        result.Output = *out;
        return true;
    }

    // The files without an option: at most the one project, and only where one belongs.
    bool Files() {
        // These rules join options that may come in any order, so they are tested after the last
        // argument. Idle accepts nothing below 1, hence a value above 0 shows that --idle was
        // given.
        if (result.Kiosk && result.Mode != StartMode::Show)
            return Refuse("--kiosk geht nur mit einem Ablauf: presenter --kiosk PROJEKT");
        if (result.IdleSeconds > 0 && !result.Kiosk) return Refuse("--idle gilt nur mit --kiosk");
        if (result.Kiosk && files.empty()) return Refuse("--kiosk braucht ein Projekt");
        if (result.NoLinks && !(result.Mode == StartMode::Export && IsHtmlName(result.Output)))
            return Refuse("--no-links gilt nur für --export ZIEL.html");
        switch (result.Mode) {
            case StartMode::Show:
                if (files.size() > 1) return Refuse("überzähliges Argument " + files[1]);
                if (!files.empty()) result.File = files[0];
                if (pageGiven && files.empty()) return Refuse("--page braucht ein Projekt");
                return true;
            case StartMode::Export:
                if (files.empty()) return Refuse("--export braucht ein Projekt");
                if (files.size() > 1) return Refuse("überzähliges Argument " + files[1]);
                // An art file exported to its own name would be replaced by its copy.
                if (SameFile(FromFileSystemName(files[0]), FromFileSystemName(result.Output)))
                    return Refuse("--export: ZIEL ist das Projekt selbst: " + result.Output);
                result.File = files[0];
                return true;
            case StartMode::Import:
                // Falling through gives --import the test of --edit too: both took their names as
                // option values, so a loose file is one too many.
                if (pageGiven) return Refuse("--page gilt nicht für --import");
                [[fallthrough]];
            default:  // Edit names its file itself
                if (!files.empty()) return Refuse("überzähliges Argument " + files[0]);
                return true;
        }
    }

    CommandLine Run() {
        bool optionsEnded = false;
        while (next < args.size()) {
            const std::string& arg = args[next++];
            // An empty argument and a lone dash are too short for options and count as files.
            // After -- everything does, which lets a project be named -x.
            if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
                files.push_back(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (!Option(arg)) {
                return result;
            }
        }
        // Either step leaves its refusal in result, so success and failure return the same way.
        if (Files()) ExportOptionsFit();
        return result;
    }
};

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    return Parser{args}.Run();
}

std::string VersionText() {
    return "presenter " + std::string(ProgramVersion) + "\n";
}

namespace {

// A description of an option in the usage: words filled into lines of at most 79 columns,
// each after the 20 columns of the option (the first line beside `option` itself).
std::string OptionText(const std::string& option, const std::string& words) {
    constexpr std::size_t Indent = 20, Width = 79;
    // Counts characters instead of bytes by skipping UTF-8 continuation bytes (binary 10xxxxxx): ö
    // has two bytes but one column. With byte lengths, lines with umlauts would break too early.
    const auto columns = [](const std::string& utf8) {
        return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    };
    std::string out = "  " + option;
    std::string line;
    // An option shares its line with the text only if a blank still fits before column 20. --idle
    // SEKUNDEN is 17 wide with its margin and fits; --import GRAFIK ZIEL.ZOK is 26 wide and gets a
    // line of its own.
    if (columns(out) + 1 > Indent) {
        out += "\n";
    } else {
        line = out;
        out.clear();
    }
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(at, end - at);
        at = end + 1;
        // A line no wider than the indent holds no word yet. It takes the next word whatever its
        // length, since breaking there would only leave a line without text.
        const bool first = columns(line) <= Indent;
        if (!first && columns(line) + 1 + columns(word) > Width) {
            out += line + "\n";
            line.clear();
        }
        // Pads a fresh line up to the indent; the condition also keeps the unsigned subtraction
        // from wrapping around.
        if (columns(line) < Indent)
            line += std::string(Indent - columns(line), ' ') + word;
        else
            line += " " + word;
    }
    return out + line + "\n";
}

}  // namespace

std::string UsageText() {
    // Only the OptionText parts are wrapped by code; the other lines are broken by hand and must
    // be kept short when edited. The list of extensions comes from the same call as in the refusal
    // of --export, so the two agree.
    return "Aufruf: presenter [PROJEKT]\n"
           "        presenter --kiosk [--idle SEKUNDEN] [--page N] PROJEKT\n"
           "        presenter --edit DATEI [--page N]\n"
           "        presenter --import GRAFIK ZIEL.ZOK\n"
           "        presenter --export ZIEL [--page N] [--no-links] PROJEKT\n"
           "\n"
           "Ohne PROJEKT startet der Editor mit einem neuen Projekt; mit PROJEKT läuft es\n"
           "als Ablauf ab Seite 1.\n"
           "\n" +
           OptionText("--edit DATEI",
                      "DATEI im Editor öffnen: ein Projekt oder eine Textgrafik (ANSI, BIN, "
                      "XBin), die ein neues Projekt mit der Endung .ZOK wird; geschrieben wird "
                      "erst beim Speichern") +
           OptionText("--page N", "den Ablauf (mit --edit: den Editor) auf Seite N beginnen") +
           OptionText("--kiosk",
                      "der Ablauf für Besucher: nie der Editor, keine Taste beendet ihn; wo er "
                      "endet, beginnt er nach der Meldung wieder auf Seite 1; eine neue Fassung "
                      "der Projektdatei gilt ab dem nächsten Seitenwechsel; Ende nur mit SIGTERM "
                      "oder SIGHUP") +
           OptionText("--idle SEKUNDEN",
                      "mit --kiosk: eine Seite ohne Zeitgeber geht nach SEKUNDEN ohne Eingabe "
                      "zurück auf Seite 1, ebenso eine Seite, deren Programm so lange keine "
                      "Eingabe bekam (es wird beendet)") +
           OptionText("--import GRAFIK ZIEL.ZOK",
                      "eine Textgrafik ohne Bildschirm in eine Projektdatei umwandeln") +
           OptionText("--export ZIEL",
                      "die Seiten des PROJEKTs (oder einer Textgrafik) ohne Bildschirm im "
                      "Format der Endung von ZIEL schreiben (" +
                          CommandLineExportExtensions() +
                          "); ohne --page jede Seite in eine Datei: ZIEL mit -001, -002, ... "
                          "vor der Endung; mit --page N genau ZIEL; ZIEL.html: der ganze "
                          "Ablauf als eine HTML-Datei für den Browser; ZIEL.gif .webp .cast "
                          ".mp4 .webm: der Ablauf, wie er ab Seite 1 (mit --page ab Seite N) "
                          "abläuft, als Animation, Aufnahme für Terminal-Abspieler oder Video "
                          "mit der Melodie; ZIEL.pdf: die Seiten (mit --page nur Seite N) mit "
                          "ihrem Text") +
           OptionText("--no-links",
                      "mit --export ZIEL.html: die Adresse nennt keine Seite (#page=N) und "
                      "startet auf keiner (für Kiosks)") +
           OptionText("--keys \"TASTEN\"",
                      "die Tasten für die Seiten, die im Ablauf auf eine Taste warten, in der "
                      "Schreibweise der Sprungdaten (\"_ 4 ! >\"); ohne --keys je der erste "
                      "Tasteneintrag der Seite") +
           OptionText("--wait SEKUNDEN", "so lange steht eine solche Seite vor ihrer Taste (3)") +
           OptionText("--max-seconds SEKUNDEN", "längstens so viel vom Ablauf (300)") +
           OptionText("--pages-per-sheet N",
                      "für Handzettel: N Seiten auf jedem A4-Blatt der PDF-Datei") +
           OptionText("-h, --help", "diese Hilfe") + OptionText("--version", "Name und Version") +
           OptionText("--", "Ende der Optionen (ein Projekt namens -x: presenter -- -x)") +
           "\n"
           "Umgebung: PRESENTER_DISPLAY=window oder terminal wählt die Anzeige,\n"
           "PRESENTER_FONT nennt eine andere 8x16-Bildschirmschrift (PSF oder PCF).\n"
           "Ende: 0 nach einem normalen Lauf, 1 wenn --import, --export oder der Start\n"
           "scheitert, 2 bei einem falschen Aufruf.\n";
}
