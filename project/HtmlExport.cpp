#include "project/HtmlExport.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "platform/Base64.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/FileReplacement.h"
#include "platform/WholeFile.h"
#include "project/ArtLoad.h"
#include "project/ExportFiles.h"
#include "project/ProjectFileNames.h"
#include "runner/Bmp.h"
#include "runner/JumpData.h"
#include "runner/PageCommands.h"
#include "state/ProgramState.h"

namespace {

namespace fs = std::filesystem;

// Where the exported page puts the show's data; the player reads it before it starts.
constexpr std::string_view ShowMarker = "<!--PRESENTER-SHOW-->";
// The player's title, which the show replaces with its own and its description.
constexpr std::string_view TitleElement = "<title>presenter</title>";

// The folder of the project inside the page, which is also the page's current folder: a
// shared file names no folder of the author's disk, and the page commands' relative names
// find their files there as they do beside the project.
constexpr std::string_view PageFolder = "/show";

// Where the page keeps a file that a page command names: an absolute name as written, a
// relative one from the show's folder.
std::string PagePath(const CountedString& argument) {
    std::string name = ToFileSystemName(argument);
    if (!name.empty() && name[0] == '/') return name;
    return (fs::path(PageFolder) / name).lexically_normal().string();
}

// No project or picture a show can hold is near this size.
bool ReadBytes(const std::string& path, std::string& data) {
    return ReadWholeFile(path, data, 64u << 20);
}

// A JavaScript string literal of UTF-8 text that cannot end the script element.
std::string JsString(const std::string& utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>') {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct EmbeddedFile {
    std::string path;  // UTF-8, absolute, as the program in the page will open it
    std::string data;
    bool program = false;
};

std::string PageLabel(int page) {
    return "Seite " + std::to_string(page) + ": ";
}

// Text for the page's head: the characters in &, <, >, " and ' escaped.
std::string HtmlText(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// What a visitor reads on a page, as one line of text: the shades, lines and blocks of
// frames and drawings (0xB0..0xDF) and the cells drawn in their own background colour (a
// hidden page command) left out, blanks run together.
std::string VisibleText(const PageRecord& page, std::size_t longest) {
    CountedString text;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int col = 1; col <= ScreenCols; ++col) {
            const std::size_t at = CellOffset(col, row);
            const Byte ch = page.Screen()[at], attr = page.Screen()[at + 1];
            const bool hidden = (attr & 0x0F) == ((attr >> 4) & 0x07) || (ch >= 0xB0 && ch <= 0xDF);
            const Byte shown = hidden || ch <= ' ' || ch == 0xFF ? ' ' : ch;
            if (shown != ' ' || (!text.empty() && text.back() != ' '))
                text += static_cast<char>(shown);
        }
        if (!text.empty() && text.back() != ' ') text += ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > longest) text = text.substr(0, longest - 3) + "...";
    return cp437::ToUtf8(text);
}

// A page on which a visitor would be stuck: the show ends there, or nothing leads on.
void NameIfStuck(const std::vector<PageRecord>& pages, int page, HtmlExportResult& result) {
    static constexpr std::string_view KeyChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!_<>";
    const CountedString jumps = pages[std::size_t(page) - 1].JumpData();
    if (jumps.empty()) {
        result.warnings.push_back(PageLabel(page) + "keine Sprungdaten, die Vorführung endet hier");
        return;
    }
    std::set<JumpTarget> targets;
    const TimerEntry timer = FindTimerEntry(jumps);
    if (timer.Present) targets.insert(timer.Target);
    for (char key : KeyChars) {
        const KeyTarget k = FindKeyTarget(jumps, static_cast<Byte>(key));
        if (k.Found) targets.insert(k.Target);
    }
    if (targets.empty())
        result.warnings.push_back(PageLabel(page) + "weder eine Taste noch die Zeit führt weiter");
    for (JumpTarget t : targets)
        if (t > static_cast<JumpTarget>(pages.size()))
            result.warnings.push_back(PageLabel(page) + "Sprung zur Seite " + std::to_string(t) +
                                      ", die es nicht gibt: die Vorführung endet dort");
}

// The records of the show: a project file's as they are (a last page that breaks off
// refuses the export, as loading it would ask), or an art file's pages as the editor takes
// them, with its notices as warnings and the name a project made from it gets.
bool ReadShow(const CountedString& projectName, const std::string& projectPath,
              std::string& project, std::string& projectFile, HtmlExportResult& result) {
    CountedString firstLine;
    const bool readable = ReadFirstLine(projectName, firstLine);
    if (!readable) {
        result.error = cp437::ToUtf8(CannotReadMessage(projectName));
        return false;
    }
    if (firstLine != "ZOK") {
        ArtPages art;
        CountedString error;
        if (!ReadArtFile(projectName, art, error)) {
            result.error = cp437::ToUtf8(error);
            return false;
        }
        for (const std::string& notice : art.Notices)
            result.warnings.push_back(cp437::ToUtf8(notice));
        PageRecord page;
        const std::size_t pages = std::min<std::size_t>(art.Pages.size(), MaxPages);
        for (std::size_t n = 0; n < pages; ++n) {
            MakeArtPage(art.Pages[n], static_cast<int>(n + 1), page);
            project.append(reinterpret_cast<const char*>(page.Bytes.data()), page.Bytes.size());
        }
        projectFile = fs::path(ToFileSystemName(ArtProjectName(projectName))).filename().string();
        return true;
    }
    if (!ReadBytes(projectPath, project) || project.size() < ProjectRecordSize) {
        result.error = cp437::ToUtf8("Datei: " + projectName + " ist kein Projekt.");
        return false;
    }
    if (const std::size_t part = project.size() % ProjectRecordSize; part != 0) {
        result.error = "Datei: " + cp437::ToUtf8(projectName) + " ist unvollständig: Seite " +
                       std::to_string(project.size() / ProjectRecordSize + 1) + " bricht nach " +
                       std::to_string(part) + " von " + std::to_string(ProjectRecordSize) +
                       " Bytes ab.";
        return false;
    }
    return true;
}

bool WriteShowHtml(const std::string& project, const CountedString& projectName,
                   const std::string& projectFile, const CountedString& htmlName,
                   const std::string& playerPath, const HtmlExportOptions& options,
                   HtmlExportResult& result) {
    std::string player;
    if (playerPath.empty() || !ReadBytes(playerPath, player)) {
        result.error =
            "Der Browser-Teil (web/presenter.html) fehlt: mit em++ bauen oder installieren.";
        return false;
    }
    std::size_t marker = player.find(ShowMarker);
    const std::size_t title = player.find(TitleElement);
    if (marker == std::string::npos || title == std::string::npos || title > marker) {
        result.error = playerPath + ": kein Abspieler für Vorführungen";
        return false;
    }

    // The files of page commands are found as the show finds them, from the project's folder.
    const CountedString previousName = State.ProjectFileName;
    State.ProjectFileName = projectName;
    const std::string pageProject = std::string(PageFolder) + "/" + projectFile;
    std::vector<EmbeddedFile> files{{pageProject, project}};
    std::set<std::string> embedded{pageProject};
    bool music = false;
    const int pages =
        static_cast<int>(std::min<std::size_t>(project.size() / ProjectRecordSize, MaxPages));
    std::vector<PageRecord> records(static_cast<std::size_t>(pages));
    for (int page = 1; page <= pages; ++page)
        std::copy_n(project.data() + std::size_t(page - 1) * ProjectRecordSize, ProjectRecordSize,
                    records[std::size_t(page) - 1].Bytes.data());
    for (int page = 1; page <= pages; ++page) {
        const PageRecord& record = records[std::size_t(page) - 1];
        NameIfStuck(records, page, result);
        CountedString argument;
        PageCommandKind kind = FindPageCommandIn(record.Screen(), argument);
        if (kind == SoundCommand && !argument.empty()) music = true;
        if ((kind != PictureCommand && kind != ProgramCommand) || argument.empty()) continue;
        std::string path = ToFileSystemName(ExpandFileName(PageCommandFile(argument)));
        std::string pagePath = PagePath(argument);
        if (kind == ProgramCommand) {
            // The one program the page has is chatter; its file stands for it.
            if (fs::path(path).filename() == "chatter") {
                if (embedded.insert(pagePath).second) files.push_back({pagePath, {}, true});
            } else {
                result.warnings.push_back(PageLabel(page) +
                                          "PROGRAMMDATEI:" + cp437::ToUtf8(argument) +
                                          " kann im Browser nicht gestartet werden");
            }
            continue;
        }
        // Only what the show would show: the picture as the show's reader takes it, written
        // anew, so that no other file and no byte beside the picture goes into the page.
        if (!embedded.insert(pagePath).second) continue;
        auto frame = std::make_unique<GraphicsState>();
        int colours = 0;
        BmpFault fault = BmpFault::None;
        const BmpRead read =
            ReadBmpFile(ExpandFileName(PageCommandFile(argument)), *frame, colours, fault);
        if (read != BmpRead::Complete) {
            embedded.erase(pagePath);
            const char* why = fault == BmpFault::NotFound ? " nicht gefunden (keine lesbare Datei)"
                              : read == BmpRead::Incomplete
                                  ? " unvollständig"
                                  : " ist kein Bild, das der Ablauf zeigen kann (nur BMP mit "
                                    "640x480 Pixeln und 16 oder 2 Farben)";
            result.warnings.push_back(PageLabel(page) + "GRAFIKDATEI:" + cp437::ToUtf8(argument) +
                                      why + ": die Seite bleibt ohne Bild");
            continue;
        }
        const std::vector<Byte> bmp = EncodeBmp(*frame, colours);
        files.push_back({pagePath, std::string(bmp.begin(), bmp.end())});
    }

    State.ProjectFileName = previousName;

    // The page's head names the project and says what its first page says.
    const std::string name = cp437::ToUtf8(SplitPath(projectName).Name);
    player.replace(title, TitleElement.size(),
                   "<title>" + HtmlText(name) + "</title>\n<meta name=\"description\" content=\"" +
                       HtmlText(pages > 0 ? VisibleText(records[0], 200) : std::string()) + "\">");
    marker = player.find(ShowMarker);
    std::string show =
        "<script>window.PresenterShow = {\n folder: " + JsString(std::string(PageFolder)) +
        ",\n arguments: [" + JsString(projectFile) + "],\n music: " + (music ? "true" : "false") +
        ",\n links: " + (options.Links ? "true" : "false") + ",\n files: [\n";
    for (const EmbeddedFile& f : files)
        show += "  {path: " + JsString(f.path) + (f.program ? ", mode: 493" : "") + ", data: \"" +
                Base64Encode(f.data) + "\"},\n";
    show += " ]};</script>";
    player.replace(marker, ShowMarker.size(), show);

    // A new file of our own beside the target, renamed over it when complete: a failure
    // leaves nothing, and nothing is written through a name we did not create.
    // A failure after the rename puts the previous file back.
    FileReplacement out;
    FileReplacement* const set[] = {&out};
    SetCommitFailure failure;
    CountedString why = StartExportFile(
        out, htmlName, {reinterpret_cast<const Byte*>(player.data()), player.size()});
    if (why.empty() && !CommitTogether(set, failure)) why = WriteFailureReason(failure.Io);
    if (!why.empty()) {
        result.error = "Kann nicht geschrieben werden (" + cp437::ToUtf8(why) +
                       "): " + cp437::ToUtf8(htmlName);
        if (const CountedString left = NotPutBackMessage({htmlName}, failure); !left.empty())
            result.error += "; " + cp437::ToUtf8(left);
        return false;
    }
    return true;
}

}  // namespace

bool IsHtmlName(std::string_view name) {
    const std::size_t dot = name.find_last_of("./");
    if (dot == std::string_view::npos || name[dot] != '.') return false;
    std::string ext(name.substr(dot));
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".html" || ext == ".htm";
}

bool ExportShowHtml(const CountedString& projectName, const CountedString& htmlName,
                    const std::string& playerPath, const HtmlExportOptions& options,
                    HtmlExportResult& result) {
    const std::string projectPath = ToFileSystemName(ExpandFileName(projectName));
    std::string projectFile = fs::path(projectPath).filename().string();
    std::string project;
    if (!ReadShow(projectName, projectPath, project, projectFile, result)) return false;
    return WriteShowHtml(project, projectName, projectFile, htmlName, playerPath, options, result);
}

bool ExportShowHtmlOf(const std::string& project, const CountedString& projectName,
                      const CountedString& htmlName, const std::string& playerPath,
                      const HtmlExportOptions& options, HtmlExportResult& result) {
    const std::string projectPath = ToFileSystemName(ExpandFileName(projectName));
    return WriteShowHtml(project, projectName, fs::path(projectPath).filename().string(), htmlName,
                         playerPath, options, result);
}
