#include "core/CommandLineTasks.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/StderrLine.h"
#include "project/ArtLoad.h"
#include "project/Export.h"
#include "project/HtmlExport.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileNames.h"
#include "project/ShowExport.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

// The start of a task without a screen.
bool LoadForTask(const CountedString& file) {
    InitProgramState();
    SendMessagesToStderr(true);
    return LoadNamedFile(file);
}

// The show as one HTML file for the browser; pages whose command cannot work there are
// named on stderr.
int ExportHtml(const CountedString& project, const CountedString& output, bool links) {
    InitProgramState();
    HtmlExportResult result;
    HtmlExportOptions options;
    options.Links = links;
    bool done = ExportShowHtml(project, output, FindWebPlayer(), options, result);
    for (const std::string& w : result.warnings) WriteStderrLine("Warnung: " + w);
    if (!done) WriteStderrLine(result.error);
    return done ? 0 : TaskFailedExitCode;
}

}  // namespace

bool IsCommandLineExportName(const CountedString& name) {
    return IsHtmlName(name) || FindExportFormat(name) != nullptr || IsShowExportName(name);
}

std::string CommandLineExportExtensions() {
    std::string list;
    for (const ExportFormat& f : ExportFormats()) list += std::string(f.Extension) + " ";
    for (const std::string& e : ShowExportExtensions()) list += e + " ";
    return list + ".html";
}

bool LoadNamedFile(const CountedString& file) {
    CountedString line;
    // A file that cannot be read gets the message of a missing project.
    if (!ReadFirstLine(file, line) || line == "ZOK") {
        const int declined = DeclinedQuestions();
        State.AutoRun = 1;  // the name given, no dialog, no question before replacing
        State.ProjectFileName = file;
        const bool loaded = LoadProject(true) && State.AutoRun && DeclinedQuestions() == declined;
        State.AutoRun = 0;
        return loaded;
    }
    std::vector<std::string> messages;
    const bool loaded = LoadArtAsProject(file, messages);
    for (const std::string& m : messages) Notice(m);
    if (loaded) ShowPage(State.CurrentPage);
    return loaded;
}

int ExportProject(const CountedString& project, const CountedString& output, int page,
                  const ExportRequest& request, bool links) {
    if (IsHtmlName(output)) return ExportHtml(project, output, links);
    if (!LoadForTask(project)) return TaskFailedExitCode;
    if (IsShowExportName(output)) {
        ShowExportOptions options;
        options.Page = page;
        options.PagesPerSheet = request.PagesPerSheet;
        options.Play.StartPage = page == 0 ? 1 : page;
        options.Play.KeyPathGiven = request.KeysGiven;
        options.Play.KeyPath = request.Keys;
        options.Play.WaitMs = request.WaitMs;
        options.Play.MaxMs = request.MaxMs;
        // How far it is, on a terminal only: one line written over and over, gone at the end.
        bool told = false;
        if (isatty(STDERR_FILENO))
            options.Progress = [&told](const std::string& text) {
                std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
                told = true;
            };
        const bool done = ExportShow(output, options);
        if (told) std::fputs("\r\x1b[K", stderr);
        return done && DeclinedQuestions() == 0 ? 0 : TaskFailedExitCode;
    }
    // An art file named like a numbered name of the output would be replaced by its copy.
    const std::vector<CountedString> targets = ExportedFileNames(output, page, State.PageCount);
    for (std::size_t i = 0; page == 0 && i < targets.size(); ++i)
        if (SameFile(targets[i], project)) {
            WriteStderrLine(
                "--export: ohne --page schreibt ZIEL eine Datei je Seite, und die "
                "von Seite " +
                std::to_string(i + 1) + " (" + ToFileSystemName(targets[i]) +
                ") ist das Projekt selbst");
            return UsageExitCode;
        }
    if (!ExportPages(output, page) || DeclinedQuestions() > 0) return TaskFailedExitCode;
    return 0;
}

std::string ImportOutputRefusal(const CountedString& art, const CountedString& out) {
    CountedString ext = SplitPath(out).Ext;
    for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const std::string shown = cp437::ToUtf8(out);
    if (ext != ".ZOK") return "--import: ZIEL muss auf .ZOK enden: " + shown;
    if (SameFile(art, out)) return "--import: ZIEL ist die Grafik selbst: " + shown;
    // An existing project becomes the backup, which must not take the art's place either
    // (a backup imported back into its project only changes places with it).
    CountedString line;
    if (KindOfFile(out) != FileKind::Missing && SameFile(art, BackupName(out)) &&
        !(ReadFirstLine(art, line) && line == "ZOK"))
        return "--import: die Sicherungskopie von ZIEL wäre die Grafik selbst: " +
               cp437::ToUtf8(BackupName(out));
    if (KindOfFile(out) != FileKind::Missing && (!ReadFirstLine(out, line) || line != "ZOK"))
        return "--import: " + shown + " gibt es schon und ist kein Projekt";
    return {};
}

int ImportArtFile(const CountedString& art, const CountedString& project) {
    if (!LoadForTask(art)) return TaskFailedExitCode;
    State.ProjectFileName = project;  // the command line has made sure it may be written
    if (!SaveProject(false) || DeclinedQuestions() > 0) return TaskFailedExitCode;
    return 0;
}
