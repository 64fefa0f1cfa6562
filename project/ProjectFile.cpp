#include "project/ProjectFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/FileReplacement.h"
#include "project/ArtLoad.h"
#include "project/FileDialog.h"
#include "project/ProjectFileNames.h"
#include "state/History.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

constexpr int NameFieldLength = 50;
constexpr int NameFieldRoom = 62;  // the longest text the name box can hold on the screen

// While pages are being read the screen does not show the current page, and only the pages
// before the first one read are the user's work: none when a project replaces them (the
// work there was went by the user's choice, the pages read are in their file), the pages
// there were when others are added. -1 while no pages are being read.
int workWhileReading = -1;

void ReleasePages() {
    for (int n = 1; n <= State.PageCount; ++n) State.PageTable[static_cast<std::size_t>(n)].reset();
    State.PageCount = 0;
}

void StartWithBlankPage() {
    State.CurrentPage = 1;
    State.CursorCol = 1;
    State.CursorRow = 1;
    if (!AddPage()) Halt(0);
}

// The failed start with a project on the command line: the editor starts with a new project.
void GiveUpAutoRun() {
    State.AutoRun = 0;
    State.ProjectFileName = ExpandFileName("NEU.ZOK");
}

Window OpenProgressWindow(int col, int width, std::string_view title) {
    SetCursorShape(CursorShape::Hidden);
    Window w = OpenWindow(col, 11, width, 3, title, 2, 0x70);
    SelectWindow(w);
    return w;
}

void ShowProgress(const Window& w, std::string_view text, int number, int total = -1) {
    SelectWindow(w);
    GotoXY(2, 1);
    WriteText(text);
    WriteNumber(number);
    if (total >= 0) {
        WriteText("(");
        WriteNumber(total);
        WriteText(")");
    }
    PresentScreen();  // the count moves on while the records are read or written
}

// Chooses the file (a show's is named already) and checks it: true with the records open,
// or with the pages of an art file in `art` (isArt), false when the command ends.
bool OpenProjectToLoad(RecordFile& file, CountedString& chosen, ArtPages& art, bool& isArt) {
    if (State.AutoRun) chosen = State.ProjectFileName;
    for (;;) {
        if (!State.AutoRun && !ChooseFile(chosen)) return false;
        CountedString line;
        bool readable = ReadFirstLine(chosen, line);
        if (State.AutoRun && (!readable || line != "ZOK")) {
            // The name as typed, cut at its start when the box would not fit the screen.
            CountedString text =
                readable ? "Datei: " + ShortenFront(chosen, MessageRoom - 25) + " ist kein Projekt."
                         : CannotReadMessage(chosen);
            Notice(text);
            GiveUpAutoRun();
            return false;
        }
        // Art files are taken as pages as well, but a show starts only from a project.
        CountedString notArt;
        if (line != "ZOK" && !State.AutoRun && ReadArtFile(chosen, art, notArt)) {
            isArt = true;
            return true;
        }
        if (line != "ZOK") {
            if (Ask("Die gewählte Datei enthält kein Projekt!"_cp, EndHint, AgainHint)) continue;
            return false;
        }
        // Read-only is enough: a show installed where nobody may write still loads.
        if (file.OpenForReading(chosen, ProjectRecordSize)) return true;
        if (Ask("Projekt kann nicht geladen werden!"_cp, EndHint, AgainHint)) continue;
        if (State.AutoRun) GiveUpAutoRun();
        return false;
    }
}

// Reads the file's records as the pages after those there are, up to MaxPages pages. True
// when every record of the file came in.
bool ReadPages(RecordFile& file, const Window& progress) {
    const int first = State.PageCount + 1;
    for (int n = first; !file.Eof(); ++n) {
        if (n > MaxPages) {
            Notice("Mehr als " + std::to_string(MaxPages) +
                   " Seiten können nicht geladen werden!"_cp.str());
            return false;
        }
        auto page = std::make_unique<PageRecord>();
        for (;;) {
            ShowProgress(progress, " Seite: ", n);
            if (FreeMemory() < MinFreeMemory) {
                Notice("Es gibt nicht genügend freien Speicher!"_cp);
                return false;
            }
            file.Seek(n - first);
            if (file.Read(page->Bytes.data())) break;
            if (!Ask("Es gibt Probleme beim Laden von Disk!"_cp, EndHint, AgainHint))
                return false;  // this page is not part of the project
        }
        State.PageTable[static_cast<std::size_t>(n)] = std::move(page);
        State.PageCount = static_cast<Byte>(n);
    }
    return true;
}

// The pages of an art file after those there are, up to MaxPages pages.
void AddArtPages(ArtPages& art, const Window& progress) {
    for (const ScreenImage& screen : art.Pages) {
        ShowProgress(progress, " Seite: ", State.PageCount + 1);
        if (FreeMemory() < MinFreeMemory) {
            Notice("Es gibt nicht genügend freien Speicher!"_cp);
            return;
        }
        if (!AppendArtPage(screen)) {
            if (std::find(art.Notices.begin(), art.Notices.end(), ArtNotice::TooManyPages) ==
                art.Notices.end())
                art.Notices.push_back(ArtNotice::TooManyPages);
            return;
        }
    }
}

// Asks for the name to save under, offering name; false when the user left the box with Esc.
bool AskSaveName(CountedString& name) {
    SplitName s = SplitPath(name);
    CountedString offered = s.Dir + s.Name;
    if (offered.size() > NameFieldRoom) {
        // A long path is offered relative to the current directory, where it lies inside it.
        CountedString here = CurrentDirectory();
        if (!here.empty() && here.back() != '/') here += '/';
        if (!here.empty() && offered.compare(0, here.size(), here) == 0)
            offered.erase(0, here.size());
        if (offered.size() > NameFieldRoom) offered = s.Name.substr(0, NameFieldRoom);
    }
    if (!InputBox(" Projekt speichern ", "Dateiname: ", NameFieldLength, offered)) return false;
    s = SplitPath(ExpandFileName(offered));
    if (s.Ext.empty() && !s.Name.empty()) s.Ext = ".ZOK";
    name = s.Dir + s.Name + s.Ext;
    return true;
}

// Page n's record at its place in the file being written.
bool WritePage(FileReplacement& file, int n) {
    return file.Write(std::int64_t{n - 1} * ProjectRecordSize, Page(n).Bytes.data(),
                      ProjectRecordSize);
}

bool WriteAllPages(FileReplacement& file, int count) {
    for (int i = 1; i <= count; ++i)
        if (!WritePage(file, i)) return false;
    return true;
}

// Why a save under name is refused before anything is written, where trying the same name
// again cannot help; empty when it may go on. The backup's name must be able to take the
// previous file: a folder there would leave the save without a backup.
std::string RefusalBeforeWriting(const CountedString& name) {
    if (IsReadOnlyFile(name))
        return "Projekt ist schreibgeschützt und kann nicht gespeichert werden!"_cp;
    const CountedString backup = BackupName(name);
    const FileKind kind = KindOfFile(backup);
    if (kind != FileKind::Missing && kind != FileKind::Plain && kind != FileKind::Link) {
        const SplitName s = SplitPath(backup);
        return ShortenFront(s.Name + s.Ext, 24) +
               (kind == FileKind::Folder ? " ist ein Ordner" : " ist keine Datei") +
               ", keine Sicherungskopie: nicht gespeichert!";
    }
    return {};
}

// The recovery file loaded into the project, removed once the project is saved under the
// name it was loaded for.
CountedString loadedRecovery, recoveredProject;

// True when both files can be read and hold the same bytes (a project of up to 125 pages).
bool SameBytes(const CountedString& a, const CountedString& b) {
    RecordFile fa, fb;
    if (!fa.OpenForReading(a, 1) || !fb.OpenForReading(b, 1)) return IoResult(), false;
    const std::int64_t size = fa.Size();
    if (size != fb.Size() || size > std::int64_t{MaxPages} * ProjectRecordSize) return false;
    std::vector<char> da(static_cast<std::size_t>(size)), db(da.size());
    bool read = fa.BlockRead(da.data(), da.size()) && fb.BlockRead(db.data(), db.size());
    return read && da == db;
}

// The end of every loading: page 1 with the cursor at its start, and the progress window
// kept one second more after the last page, so that it can be read.
void EndLoading(Window& progress, RecordFile& file) {
    State.CurrentPage = 1;
    State.CursorCol = 1;
    State.CursorRow = 1;
    Delay(1000);
    CloseWindow(progress);
    file.Close();
}

// The recovery file's pages replace the project's; the project keeps its name, unsaved.
void LoadRecoveryFile(const CountedString& recovery) {
    RecordFile file;
    if (!file.OpenForReading(recovery, ProjectRecordSize)) {
        Notice("Projekt kann nicht geladen werden!"_cp);
        return;
    }
    Window progress = OpenProgressWindow(30, 16, " Laden ");
    workWhileReading = 0;  // the recovery file stays where it is until the work is saved
    ReleasePages();
    ReadPages(file, progress);
    EndLoading(progress, file);
    if (State.PageCount == 0) StartWithBlankPage();
    State.ProjectSaved = 0;
    loadedRecovery = recovery;
    recoveredProject = State.ProjectFileName;
    ShowPage(State.CurrentPage);
    workWhileReading = -1;  // the screen shows the current page again
}

}  // namespace

void InitProjectFiles() {
    workWhileReading = -1;
    loadedRecovery.clear();
    SetEmergencyHandler([] {
        if (EmergencySave()) return std::string();
        // Nobody is left to ask: the one who ended the program reads it on stderr.
        CountedString state = UserStateDirectory("presenter");
        if (state.empty()) state = "~/.local/state/presenter/";
        return ToFileSystemName(
            "Die ungespeicherten Änderungen konnten nicht gesichert werden, weder in "_cp.str() +
            RecoveryName(ExpandFileName(State.ProjectFileName)) +
            " noch im aktuellen Ordner noch in " + state + ".");
    });
}

void NewProject() {
    if (!State.ProjectSaved &&
        !Ask("Das sichtbare Projekt wird überschrieben!"_cp, EndHint, GoOnHint))
        return;
    ReleasePages();
    State.ProjectFileName = ExpandFileName("Neu.ZOK");
    StartWithBlankPage();
    ShowPage(1);
    State.ProjectSaved = 1;  // a blank page holds no work, as at the start
    NoteProjectReplaced();
}

bool LoadProject(bool replace) {
    if (!State.AutoRun) StorePage(State.CurrentPage);
    RecordFile file;
    ArtPages art;
    bool isArt = false;
    // The project keeps its own name until the chosen file's pages are what it holds.
    CountedString chosen;
    if (!OpenProjectToLoad(file, chosen, art, isArt)) return false;
    if (replace && !State.ProjectSaved &&
        !Ask("Das sichtbare Projekt wird beim Laden überschrieben!"_cp, EndHint, GoOnHint)) {
        file.Close();
        if (State.PageCount > 0) ShowPage(State.CurrentPage);
        SetCursorShape(CursorShape::Editing);
        return false;
    }
    Window progress = OpenProgressWindow(30, 16, " Laden ");
    const int before = replace ? 0 : State.PageCount;
    workWhileReading = before;
    if (replace) {
        ReleasePages();
        NoteProjectReplaced();
        State.ProjectFileName = chosen;  // what is in memory from here on is the chosen file's
    }
    bool whole = false;
    if (isArt)
        AddArtPages(art, progress);
    else
        whole = ReadPages(file, progress);
    const bool read = State.PageCount > before;
    // "laden": the pages are the file's, all of them, and there is nothing to save (the work
    // that was there before went by the user's choice). A file cut short or cut at 125 pages
    // must not be saved over without a question.
    if (replace && !State.AutoRun) State.ProjectSaved = whole && read ? 1 : 0;
    // The combined project exists in no file yet: ending must not drop it without a question.
    if (!replace && read) State.ProjectSaved = 0;
    // Art is in no project file yet: the project takes the art's name with ".ZOK", so that
    // saving never writes over the art.
    CountedString newName = isArt ? ArtProjectName(chosen) : chosen;
    if (isArt && (replace || read)) State.ProjectSaved = 0;
    if (replace) State.ProjectFileName = newName;
    EndLoading(progress, file);
    // Pages added: the project goes on under the added file's name, once the loading window
    // (where the work still belongs to the project's own name) has closed; nothing added: it
    // is still the one it was.
    if (!replace && read) State.ProjectFileName = newName;
    if (State.PageCount == 0) {
        // Nothing could be read: a project keeps at least one page, and no show starts.
        if (State.AutoRun) {
            workWhileReading = -1;
            GiveUpAutoRun();  // the start-up goes on into the editor with its new page
            return false;
        }
        StartWithBlankPage();
    }
    // Later saves must reach this file even after the file dialog changed the directory.
    if (State.AutoRun) State.ProjectFileName = ExpandFileName(State.ProjectFileName);
    ShowPage(State.CurrentPage);
    workWhileReading = -1;  // the screen shows the current page again
    for (const std::string& notice : art.Notices) Notice(notice);
    SetCursorShape(CursorShape::Editing);
    if (replace && read && !State.AutoRun) OfferRecoveryFile();
    return read;
}

void OfferRecoveryFile() {
    for (const CountedString& recovery : RecoveryPlaces(State.ProjectFileName)) {
        // Offered whatever its age, until it is loaded or removed: "Behalten" keeps it for a
        // later start, also when the project has been saved since. One that holds nothing
        // but the project itself has nothing to give.
        CountedString line;
        if (!ReadFirstLine(recovery, line) || line != "ZOK") continue;
        if (SameBytes(recovery, State.ProjectFileName)) continue;
        const CountedString name = SplitPath(recovery).Name + SplitPath(recovery).Ext;
        if (Ask("Ungespeicherte Änderungen in "_cp.str() + ShortenFront(name, 30) +
                    " gefunden. Laden?",
                NoHint, "Laden mit [<─┘]"_cp)) {
            LoadRecoveryFile(recovery);
            SetCursorShape(CursorShape::Editing);
            return;
        }
        if (Ask("Die Sicherung " + ShortenFront(name, 28) +
                    " löschen oder für später behalten?"_cp.str(),
                "Behalten mit [Esc]", "Löschen mit [<─┘]"_cp)) {
            EraseFile(recovery);
        }
    }
    SetCursorShape(CursorShape::Editing);
}

bool SaveProject(bool askName) {
    StorePage(State.CurrentPage);
    // The name being typed is not the project's until the file under it is begun.
    CountedString name = State.ProjectFileName;
    FileReplacement file;
    for (;;) {
        if (askName && !AskSaveName(name)) return false;
        // An empty name would make a hidden file that the file dialog never shows.
        const bool named = !SplitPath(name).Name.empty();
        std::string refusal = named ? RefusalBeforeWriting(name) : "";
        if (named && refusal.empty() && file.Begin(name)) break;
        if (named && refusal.empty()) {
            const int io = IoResult();
            if (io == 5) refusal = "Der Ordner erlaubt kein Schreiben: Projekt nicht gespeichert!";
            if (io == IoError::NameTooLong)
                refusal = "Der Dateiname ist zu lang: Projekt nicht gespeichert!";
        }
        if (!refusal.empty()) {
            // Trying the same name again cannot help: another name is the way on.
            if (!Ask(refusal, EndHint, "Speichern unter mit [<─┘]"_cp)) return false;
            askName = true;
            continue;
        }
        if (!Ask("Projekt kann nicht gespeichert werden!"_cp, EndHint, AgainHint)) return false;
    }
    Window progress = OpenProgressWindow(33, 19, " Speichern ");
    bool written = false;
    for (int i = 1; i <= State.PageCount;) {
        ShowProgress(progress, "Seite: ", i, State.PageCount);
        bool ok = WritePage(file, i);
        // Done only when every byte is on the disk and the file carries the name; the
        // previous file becomes the backup by a second name, never by leaving this one.
        if (ok && i == State.PageCount) ok = file.Commit(BackupName(name));
        if (ok) {
            written = i == State.PageCount;
            ++i;
            continue;
        }
        if (!Ask("Es gibt Probleme beim Speichern auf Disk!"_cp, EndHint, AgainHint)) break;
        if (!file.IsOpen()) {
            // The last step failed: a sync that failed once proves nothing, so write it all.
            file.Begin(name);  // a failure shows at the next write
            i = 1;
        }
    }
    // An unfinished new file goes; the previous file was never touched. The project is
    // under the name its file was begun with from here on.
    file.Abandon();
    State.ProjectFileName = name;
    // The recovered work is in the project now: its recovery file has done its job.
    if (written && !loadedRecovery.empty() && recoveredProject == State.ProjectFileName) {
        EraseFile(loadedRecovery);
        loadedRecovery.clear();
    }
    State.ProjectSaved = written ? 1 : 0;
    if (written) {
        NoteProjectSaved();
        AnnounceSavedFile(State.ProjectFileName);
    }
    Delay(1000);
    CloseWindow(progress);
    SetCursorShape(CursorShape::Editing);
    return written;
}

namespace {
bool WriteRecoveryFile(const CountedString& target, int pages) {
    FileReplacement file;
    bool done = file.Begin(target) && WriteAllPages(file, pages) && file.Commit("");
    return done;
}
}  // namespace

bool EmergencySave() {
    int pages = State.PageCount;
    if (workWhileReading >= 0) {
        pages = std::min(pages, workWhileReading);
    } else if (State.CurrentPage >= 1 && State.CurrentPage <= State.PageCount) {
        // The page as it is, without the menu or the dialog that may be open over it.
        const ScreenImage page = ScreenUnderWindows();
        std::copy(page.begin(), page.end(), Page(State.CurrentPage).Screen());
        Page(State.CurrentPage).Attr() = State.PageAttr;
    }
    if (State.ProjectSaved || pages == 0) return true;
    // Beside the project; where its folder takes no file (read-only, full), where the next
    // start on the project looks as well.
    const CountedString state = UserStateDirectory("presenter");
    for (const CountedString& place : RecoveryPlaces(State.ProjectFileName)) {
        if (SplitPath(place).Dir == state && !MakeUserStateDirectory("presenter")) continue;
        if (WriteRecoveryFile(place, pages)) return true;
    }
    return false;
}
