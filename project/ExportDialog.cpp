#include "project/ExportDialog.h"

#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/Export.h"
#include "project/ExportFiles.h"
#include "project/HtmlExport.h"
#include "project/ProjectFileNames.h"
#include "project/ShowExport.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

constexpr int NameFieldLength = 50;
constexpr int ProgressWidth = 60;

bool AllPages(std::string_view question) {
    return State.PageCount > 1 && Ask(question, NoHint, YesHint);
}

// The same name, or the same file under another one (a link, another spelling).
bool SameFileOrName(const CountedString& a, const CountedString& b) {
    return ExpandFileName(a) == ExpandFileName(b) || SameFile(a, b);
}

// What an export must never replace: the project's own files, which hold the work (an
// export of an art file's project is easily named like the art, and the project like it).
CountedString ProjectFileAt(const CountedString& target) {
    const CountedString& project = State.ProjectFileName;
    if (SameFileOrName(target, project)) return "ist die Projektdatei";
    if (SameFileOrName(target, BackupName(project))) return "ist die Sicherungskopie des Projekts";
    for (const CountedString& recovery : RecoveryPlaces(project))
        if (SameFileOrName(target, recovery)) return "ist die Sicherung des Projekts";
    return {};
}

// The files the export will write may be written: none is one of the project's own, and
// where some are there already the user has said to write over them, once for all of
// them. False after the message or the answer No. A name that is no file (a folder, a
// device) is let through to the export, which refuses it with its reason.
bool MayWrite(const std::vector<CountedString>& targets) {
    std::vector<CountedString> existing;
    for (const CountedString& target : targets) {
        const SplitName s = SplitPath(target);
        const CountedString shown = s.Name + s.Ext;
        if (const CountedString why = ProjectFileAt(target); !why.empty()) {
            Notice(ShortenFront(shown, MessageRoom - why.size() - 20) + " " + why +
                   ": nicht exportiert.");
            return false;
        }
        if (NotAFileReason(target).empty()) {
            if (KindOfFile(target) != FileKind::Missing) existing.push_back(shown);
            continue;
        }
        // The export itself says why it cannot write there.
        return true;
    }
    if (existing.empty()) return true;
    const std::string more = existing.size() == 1
                                 ? std::string()
                                 : " und " + std::to_string(existing.size() - 1) + " weitere";
    const std::string question = more + " gibt es schon. Überschreiben?"_cp.str();
    return Ask("Die Datei " + ShortenFront(existing.front(), MessageRoom - 10 - question.size()) +
                   question,
               NoHint, YesHint);
}

// The whole show as it is in the editor, saved or not, as one HTML file for the browser.
bool ExportShowOfEditor(const CountedString& name) {
    std::string project;
    for (int p = 1; p <= State.PageCount; ++p)
        project.append(reinterpret_cast<const char*>(Page(p).Bytes.data()), Page(p).Bytes.size());
    HtmlExportResult result;
    if (!ExportShowHtmlOf(project, State.ProjectFileName, name, FindWebPlayer(), {}, result)) {
        Notice(ShortenFront(cp437::FromUtf8(result.error), MessageRoom));
        return false;
    }
    // The first warning, and how many more the command line would name.
    if (!result.warnings.empty()) {
        Notice(ShortenFront(cp437::FromUtf8(result.warnings.front()), MessageRoom));
        if (result.warnings.size() > 1)
            Notice("Dazu " + std::to_string(result.warnings.size() - 1) +
                   " weitere Warnungen (presenter --export nennt alle).");
    }
    AnnounceSavedFile(name);
    Notice("Ablauf exportiert: " + ShortenFront(name, MessageRoom - 19));
    return true;
}

// A show or a PDF, with a window that tells how far it is when it takes a while.
bool ExportPlayed(const CountedString& name) {
    ShowExportOptions options;
    if (!ShowExportPlays(name) && !AllPages("Alle " + std::to_string(State.PageCount) +
                                            " Seiten in die Datei? Sonst nur Seite " +
                                            std::to_string(State.CurrentPage) + "."))
        options.Page = State.CurrentPage;
    Window progress;
    options.Progress = [&progress](const std::string& utf8) {
        if (!progress)
            progress = OpenWindow(40 - (ProgressWidth + 4) / 2, 11, ProgressWidth + 4, 3,
                                  " Exportieren ", 2, 0x70);
        SelectWindow(progress);
        CountedString line = cp437::FromUtf8(utf8);
        line.resize(ProgressWidth, ' ');
        WriteAt(2, 1, line);
        PresentScreen();
    };
    const bool done = ExportShow(name, options);
    if (progress) CloseWindow(progress);
    if (!done) return false;
    const std::string text = ShowExportPlays(name) ? "Ablauf exportiert: "
                             : options.Page == 0
                                 ? std::to_string(State.PageCount) + " Seiten exportiert: "
                                 : "Seite " + std::to_string(options.Page) + " exportiert: ";
    Notice(text + ShortenFront(name, MessageRoom - text.size()));
    return true;
}

}  // namespace

void ExportDialog() {
    StorePage(State.CurrentPage);
    // The project's name with the extension of the format used last.
    static CountedString lastExtension = ".png";
    const SplitName project = SplitPath(State.ProjectFileName);
    CountedString name = project.Dir + project.Name + lastExtension;
    if (name.size() > NameFieldLength) name = project.Name + lastExtension;
    if (!InputBox(" Exportieren ", "Dateiname: ", NameFieldLength, name) || name.empty()) return;
    name = ExpandFileName(name);
    if (IsHtmlName(name)) {
        if (MayWrite({name}) && ExportShowOfEditor(name)) lastExtension = SplitPath(name).Ext;
        return;
    }
    if (IsShowExportName(name)) {
        if (MayWrite({name}) && ExportPlayed(name)) lastExtension = SplitPath(name).Ext;
        return;
    }
    int page = State.CurrentPage;
    if (AllPages("Alle " + std::to_string(State.PageCount) +
                 " Seiten exportieren, je eine Datei? Sonst nur Seite " +
                 std::to_string(State.CurrentPage) + "."))
        page = 0;
    // An unknown format is told by the export, before any question about the files.
    if (FindExportFormat(name) && !MayWrite(ExportedFileNames(name, page, State.PageCount))) return;
    if (!ExportPages(name, page)) return;
    lastExtension = SplitPath(name).Ext;
    const std::string done = page == 0 ? std::to_string(State.PageCount) + " Seiten exportiert: "
                                       : "Seite " + std::to_string(page) + " exportiert: ";
    const CountedString shown = page == 0 ? NumberedName(name, 1) + " ..." : name;
    Notice(done + ShortenFront(shown, MessageRoom - done.size()));
}
