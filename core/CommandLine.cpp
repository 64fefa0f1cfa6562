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
#include "state/ProgramState.h"

namespace {

constexpr std::string_view Options[] = {"--help",   "--version", "--edit", "--page",    "--import",
                                        "--export", "--kiosk",   "--idle", "--no-links"};

// The edit distance of two short words (a typed option and a known one).
std::size_t Distance(std::string_view a, std::string_view b) {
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
    for (std::string_view known : Options)
        if (Distance(name, known) <= 2) return text + ", gemeint ist wohl " + std::string(known);
    return text;
}

struct Parser {
    explicit Parser(const std::vector<std::string>& arguments) : args(arguments) {}

    const std::vector<std::string>& args;
    std::size_t next = 0;
    CommandLine result;
    std::vector<std::string> files;  // the arguments that are no options
    bool pageGiven = false;
    bool idleGiven = false;

    bool Refuse(const std::string& why) {
        result = CommandLine{};
        result.Mode = StartMode::Refused;
        result.Error = "presenter: " + why + " (Hilfe: presenter --help)";
        return false;
    }

    // The value of an option: given as --name=value, or the next argument. An argument that
    // is itself an option is no value: the value is missing.
    std::optional<std::string> Value(const std::string& missing,
                                     std::optional<std::string>& given) {
        if (given) return std::exchange(given, std::nullopt);
        if (next < args.size() && !args[next].starts_with("--")) return args[next++];
        Refuse(missing);
        return std::nullopt;
    }

    bool SetMode(StartMode mode, std::string_view name) {
        if (result.Mode != StartMode::Show)
            return Refuse(std::string(name) + " geht nicht zusammen mit einer anderen Aufgabe");
        result.Mode = mode;
        return true;
    }

    // A whole number from 1 to max, digits only; false when the text is none.
    static bool Number(std::string_view text, int max, int& n) {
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

    // One option; false when the command line is refused or the parsing is done (help).
    bool Option(const std::string& arg) {
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const bool takesValue = name == "--edit" || name == "--page" || name == "--import" ||
                                name == "--export" || name == "--idle";
        if (inlineValue && !takesValue) {
            if (name == "--help" || name == "--version" || name == "--kiosk" ||
                name == "--no-links")
                return Refuse(name + " nimmt keinen Wert");
            return Refuse(Unknown(name));
        }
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
        if (!takesValue) return Refuse(Unknown(name));
        std::optional<std::string> value =
            Value(name == "--page"     ? "--page braucht eine Seitennummer"
                  : name == "--idle"   ? "--idle braucht eine Sekundenzahl"
                  : name == "--import" ? "--import braucht zwei Dateinamen: GRAFIK ZIEL.ZOK"
                                       : name + " braucht einen Dateinamen",
                  inlineValue);
        if (!value) return false;
        if (name == "--page") return Page(*value);
        if (name == "--idle") return Idle(*value);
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
            if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
                files.push_back(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (!Option(arg)) {
                return result;
            }
        }
        Files();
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
    const auto columns = [](const std::string& utf8) {
        return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    };
    std::string out = "  " + option;
    std::string line;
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
        const bool first = columns(line) <= Indent;
        if (!first && columns(line) + 1 + columns(word) > Width) {
            out += line + "\n";
            line.clear();
        }
        if (columns(line) < Indent)
            line += std::string(Indent - columns(line), ' ') + word;
        else
            line += " " + word;
    }
    return out + line + "\n";
}

}  // namespace

std::string UsageText() {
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
                      "zurück auf Seite 1") +
           OptionText("--import GRAFIK ZIEL.ZOK",
                      "eine Textgrafik ohne Bildschirm in eine Projektdatei umwandeln") +
           OptionText("--export ZIEL",
                      "die Seiten des PROJEKTs (oder einer Textgrafik) ohne Bildschirm im "
                      "Format der Endung von ZIEL schreiben (" +
                          CommandLineExportExtensions() +
                          "); ohne --page jede Seite in eine Datei: ZIEL mit -001, -002, ... "
                          "vor der Endung; mit --page N genau ZIEL; ZIEL.html: der ganze "
                          "Ablauf als eine HTML-Datei für den Browser") +
           OptionText("--no-links",
                      "mit --export ZIEL.html: die Adresse nennt keine Seite (#page=N) und "
                      "startet auf keiner (für Kiosks)") +
           OptionText("-h, --help", "diese Hilfe") + OptionText("--version", "Name und Version") +
           OptionText("--", "Ende der Optionen (ein Projekt namens -x: presenter -- -x)") +
           "\n"
           "Umgebung: PRESENTER_DISPLAY=window oder terminal wählt die Anzeige,\n"
           "PRESENTER_FONT nennt eine andere 8x16-Bildschirmschrift (PSF oder PCF).\n"
           "Ende: 0 nach einem normalen Lauf, 1 wenn --import, --export oder der Start\n"
           "scheitert, 2 bei einem falschen Aufruf.\n";
}
