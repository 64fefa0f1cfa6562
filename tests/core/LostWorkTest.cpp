// The ways a user's work could be lost or land in the wrong file, as one table: the editor
// runs on a project MEIN.ZOK beside another project ANDERS.ZOK, the user does what the row
// says (to its end, or until the program is ended from outside), and afterwards every file
// of the folder holds what it must: the projects as they were or as saved, the work where
// the next start finds it. The project's folder is writable, full or read-only.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "state/ProgramState.h"
#include "tests/core/EditorScenario.h"

namespace fs = std::filesystem;

namespace {

enum class Folder { Writable, Full, ReadOnly };
const char* FolderName(Folder f) {
    return f == Folder::Writable ? "writable" : f == Folder::Full ? "full" : "read-only";
}

// What a file must hold afterwards.
enum class Holds {
    Mein,    // MEIN.ZOK as it was at the start
    Anders,  // ANDERS.ZOK as it was at the start
    Work,    // the pages as the editor had them at the end, never a box drawn over them
    Typed,   // MEIN.ZOK with "Gerettet" typed into row 2 of page 2
    Saved,   // a version saved on the way: some whole project
    Folder,  // a folder, as it was
};

std::string Pages(std::initializer_list<int> seeds) {
    std::string all;
    for (int seed : seeds) {
        PageRecord page;
        MakeBlankPage(page, seed, 7);
        const std::string text = "Seite mit Muster " + std::to_string(seed * 37);
        for (std::size_t i = 0; i < text.size(); ++i)
            page.Screen()[CellOffset(static_cast<int>(i) + 5, 10)] = static_cast<Byte>(text[i]);
        page.SetJumpData("!>1");
        all.append(reinterpret_cast<const char*>(page.Bytes.data()), page.Bytes.size());
    }
    return all;
}
const std::string MeinPages = Pages({1, 2});
const std::string AndersPages = Pages({7, 8, 9});
const std::string TypedPages = [] {
    std::string pages = MeinPages;
    const std::string typed = "Gerettet";
    for (std::size_t i = 0; i < typed.size(); ++i)
        pages[PageLayout::Size + PageLayout::Screen +
              static_cast<std::size_t>(CellOffset(static_cast<int>(i) + 1, 2))] = typed[i];
    return pages;
}();
// Typing on page 2, as Typed holds it.
void TypeOnPageTwo(EditorKeys& k) {
    k.Ext(Scan::F3).Ext(Scan::Down).Keys("Gerettet");
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The pages of the editor as they are: the records, the current page from the screen.
std::string EditorPages() {
    std::string all;
    for (int n = 1; n <= State.PageCount; ++n) {
        PageRecord r = Page(n);
        if (n == State.CurrentPage) {
            r.Attr() = State.PageAttr;
            std::memcpy(r.Screen(), TextScreen().data(), sizeof(ScreenImage));
        }
        all.append(reinterpret_cast<const char*>(r.Bytes.data()), r.Bytes.size());
    }
    return all;
}

// The menu "Projekt" from its first item: down `item` times, then Enter.
void ProjectMenu(EditorKeys& k, int item) {
    k.Press(ModAlt);
    for (int i = 0; i < item; ++i) k.Ext(Scan::Down);
    k.Key(KeyEnter).Release(ModAlt);
}
constexpr int Laden = 1, Hinzufuegen = 2, SpeichernUnter = 4, Info = 10, Programmende = 12;
// The file dialog lists "..", ANDERS.ZOK, MEIN.ZOK: the highlight moved right, then Enter.
void PickFile(EditorKeys& k, int entry) {
    for (int i = 0; i < entry; ++i) k.Ext(Scan::Right);
    k.Key(KeyEnter);
}
constexpr int AndersEntry = 1;

// Where the typed work must be kept when the program is ended from outside.
enum class Kept {
    Nowhere,      // nothing to keep, or nothing in a recovery file
    Beside,       // MEIN.SAV beside the project
    Elsewhere,    // in the folder the editor was started in, the project's being refused
    StateFolder,  // in $XDG_STATE_HOME/presenter, where neither folder takes it
};

struct Way {
    std::string name;
    Folder folder = Folder::Writable;
    std::function<void(EditorKeys&)> keys;  // what the user does
    int exitCode = 0;                       // how the run ends
    std::map<std::string, Holds> files;     // every file of the project's folder afterwards
    Kept kept = Kept::Nowhere;              // the typed work; the next start on MEIN.ZOK offers it
    const char* shown = nullptr;            // a message that must be shown
    const char* neverShown = nullptr;       // a question that must not be asked
    bool elsewhere = false;      // the editor started in another folder than the project's
    bool recoveryThere = false;  // MEIN.SAV holds the typed work before the start
    int pathLength = 0;          // the full path of MEIN.ZOK this long (0: as it comes)
    void (*before)(const fs::path& folder) = nullptr;  // more in the folder at the start
};

// What may be open over the page when the program is ended from outside.
struct OpenBox {
    const char* name;
    void (*open)(EditorKeys&);
};
const OpenBox openBoxes[] = {
    {"nothing", [](EditorKeys&) {}},
    {"the menu", [](EditorKeys& k) { k.Press(ModAlt).Ext(Scan::Down); }},
    {"a question", [](EditorKeys& k) { k.Ext(Scan::F3); }},  // add a page after the last?
    {"the jump data", [](EditorKeys& k) { k.Ext(Scan::F9).Keys("A>"); }},
    {"the name box of speichern unter", [](EditorKeys& k) { ProjectMenu(k, SpeichernUnter); }},
    {"the file dialog of laden", [](EditorKeys& k) { ProjectMenu(k, Laden); }},
    {"the colour palette", [](EditorKeys& k) { k.Ext(Scan::F4); }},
    {"the character picker", [](EditorKeys& k) { k.Ext(Scan::F5).Ext(Scan::Right); }},
    {"a brush", [](EditorKeys& k) { k.Ext(Scan::F7).Ext(Scan::Right); }},
    {"the information", [](EditorKeys& k) { ProjectMenu(k, Info); }},
};

class LostWorkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/lostworkXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        project = root / "projekt";
        elsewhere = root / "anderswo";
        state = root / "state";
        fs::create_directory(project);
        fs::create_directory(elsewhere);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        oldCwd = fs::current_path();
    }
    void TearDown() override {
        ::unsetenv("XDG_STATE_HOME");
        fs::current_path(oldCwd);
        if (mounted) ::umount(project.c_str());
        fs::remove_all(root);
    }

    // The folder with the two projects, in the state the row asks for; false when that
    // state cannot be made here (no mounts without the right to mount).
    bool Prepare(Folder folder, int pathLength) {
        if (mounted) ::umount(project.c_str());
        mounted = false;
        for (const fs::path& p : {root / "projekt", elsewhere, state}) {
            fs::remove_all(p);
            fs::create_directory(p);
        }
        project = root / "projekt";
        // Folders of at most 100 characters down to the length asked for.
        for (int left = pathLength - static_cast<int>((project / "MEIN.ZOK").string().size());
             left > 0;) {
            const int part = std::min(left - 1, 100);
            project /= std::string(static_cast<std::size_t>(part), 'o');
            left -= part + 1;
        }
        fs::create_directories(project);
        if (folder != Folder::Writable) {
            if (::mount("tmpfs", project.c_str(), "tmpfs", 0, "size=64k") != 0) return false;
            mounted = true;
        }
        WriteAll(project / "MEIN.ZOK", MeinPages);
        WriteAll(project / "ANDERS.ZOK", AndersPages);
        if (folder == Folder::Full) {
            std::ofstream filler(project / "voll", std::ios::binary);
            std::string block(4096, 'x');
            while (filler.write(block.data(), block.size())) {
            }
        }
        if (folder == Folder::ReadOnly &&
            ::mount(nullptr, project.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return false;
        return true;
    }

    // The editor on MEIN.ZOK, started in the project's folder or elsewhere, until the script
    // ends or the program ends. The windows open at the end have closed on the way out.
    int RunOnMein(const std::function<void(EditorKeys&)>& keys, bool startElsewhere) {
        fs::current_path(startElsewhere ? elsewhere : project);
        EditorKeys& k = EditorScript();
        backend = &k.Backend();
        k.Wait(2000);  // the loading window of the start stays a second
        keys(k);
        std::optional<int> code;
        try {
            InitPresenter();
            StartUp({FromFileSystemName((project / "MEIN.ZOK").string()), true, 1});
            MainLoop();
        } catch (const EditorHalt& halt) {
            code = halt.code;
        }
        work = EditorPages();

        fs::current_path(oldCwd);
        return code.value_or(-1);
    }

    // The recovery files of a folder.
    static std::vector<fs::path> Recoveries(const fs::path& dir) {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.path().extension() == ".SAV") found.push_back(e.path());
        return found;
    }

    // The typed work is in the place the row names and nowhere else; the next start on the
    // project, from the same folder, offers it, and Enter brings it back, unsaved.
    void ExpectKept(const Way& way) {
        const std::vector<fs::path> beside = Recoveries(project), away = Recoveries(elsewhere),
                                    kept = Recoveries(state);
        EXPECT_EQ(beside.size(), way.kept == Kept::Beside ? 1u : 0u);
        EXPECT_EQ(away.size(), way.kept == Kept::Elsewhere ? 1u : 0u);
        EXPECT_EQ(kept.size(), way.kept == Kept::StateFolder ? 1u : 0u);
        if (way.kept == Kept::Nowhere) return;
        const fs::path file = way.kept == Kept::Beside      ? project / "MEIN.SAV"
                              : way.kept == Kept::Elsewhere ? (away.empty() ? fs::path() : away[0])
                                                            : (kept.empty() ? fs::path() : kept[0]);
        EXPECT_TRUE(ReadAll(file) == TypedPages) << file;
        EXPECT_EQ(RunOnMein([](EditorKeys& k) { k.Key(KeyEnter); }, way.elsewhere),
                  HeadlessBackend::ScriptEndedCode);
        EXPECT_TRUE(Seen(cp437::FromUtf8("Ungespeicherte Änderungen in ")));
        EXPECT_TRUE(work == TypedPages);
        EXPECT_FALSE(State.ProjectSaved);
    }

    // True when a screen that a key met showed the text (CP437).
    bool Seen(const std::string& text) const {
        for (const ScreenImage& screen : backend->seenAtKey)
            for (int r = 1; r <= ScreenRows; ++r) {
                std::string row;
                for (int c = 1; c <= ScreenCols; ++c)
                    row += static_cast<char>(screen[CellOffset(c, r)]);
                if (row.find(text) != std::string::npos) return true;
            }
        return false;
    }

    std::string Expected(Holds h) const {
        return h == Holds::Mein     ? MeinPages
               : h == Holds::Anders ? AndersPages
               : h == Holds::Typed  ? TypedPages
               : h == Holds::Folder ? "(Ordner)"
                                    : work;
    }

    fs::path root, project, elsewhere, state, oldCwd;
    bool mounted = false;
    HeadlessBackend* backend = nullptr;
    std::string work;
};

TEST_F(LostWorkTest, EveryFileHoldsWhatItMust) {
    constexpr int Ended = HeadlessBackend::ScriptEndedCode;
    std::vector<Way> ways = {
        {.name = "hinzufügen, undo, F1 twice: the added project stays as it was",
         .keys =
             [](EditorKeys& k) {
                 ProjectMenu(k, Hinzufuegen);
                 PickFile(k, AndersEntry);
                 k.Key(KeyCtrlZ).Ext(Scan::F1).Ext(Scan::F1);
             },
         .exitCode = Ended,
         .files = {{"MEIN.ZOK", Holds::Work},
                   {"MEIN.BAK", Holds::Work},
                   {"ANDERS.ZOK", Holds::Anders}}},
        {.name = "hinzufügen, undo, redo, F1: the combined project goes to the added file's name",
         .keys =
             [](EditorKeys& k) {
                 ProjectMenu(k, Hinzufuegen);
                 PickFile(k, AndersEntry);
                 k.Key(KeyCtrlZ).Key(KeyCtrlY).Ext(Scan::F1);
             },
         .exitCode = Ended,
         .files = {{"MEIN.ZOK", Holds::Mein},
                   {"ANDERS.ZOK", Holds::Work},
                   {"ANDERS.BAK", Holds::Anders}}},
        {.name = "typed, speichern unter NEU, undo, F1: the undone state stays with the new name",
         .keys =
             [](EditorKeys& k) {
                 k.Keys("x");
                 ProjectMenu(k, SpeichernUnter);
                 for (int i = 0; i < 4; ++i) k.Key(KeyBackspace);  // "MEIN" of the offered name
                 k.Keys("NEU").Key(KeyEnter).Key(KeyCtrlZ).Ext(Scan::F1);
             },
         .exitCode = Ended,
         .files = {{"MEIN.ZOK", Holds::Mein},
                   {"ANDERS.ZOK", Holds::Anders},
                   {"NEU.ZOK", Holds::Work},
                   {"NEU.BAK", Holds::Saved}}},
        {.name = "typed, F1, laden of ANDERS, ended in the loading window: nothing to keep",
         .keys =
             [](EditorKeys& k) {
                 TypeOnPageTwo(k);
                 k.Ext(Scan::F1);
                 ProjectMenu(k, Laden);
                 PickFile(k, AndersEntry);
                 k.Hangup();
             },
         .files = {{"MEIN.ZOK", Holds::Typed},
                   {"MEIN.BAK", Holds::Mein},
                   {"ANDERS.ZOK", Holds::Anders}}},
        {.name = "typed, laden of ANDERS over it, ended in the loading window: the work went by "
                 "choice",
         .keys =
             [](EditorKeys& k) {
                 TypeOnPageTwo(k);
                 ProjectMenu(k, Laden);
                 PickFile(k, AndersEntry);
                 k.Key(KeyEnter).Hangup();  // "Das sichtbare Projekt wird beim Laden ..."
             },
         .files = {{"MEIN.ZOK", Holds::Mein}, {"ANDERS.ZOK", Holds::Anders}}},
        {.name = "typed, hinzufügen of ANDERS, ended in the loading window: the work before it "
                 "is kept",
         .keys =
             [](EditorKeys& k) {
                 TypeOnPageTwo(k);
                 ProjectMenu(k, Hinzufuegen);
                 PickFile(k, AndersEntry);
                 k.Hangup();
             },
         .files = {{"MEIN.ZOK", Holds::Mein},
                   {"ANDERS.ZOK", Holds::Anders},
                   {"MEIN.SAV", Holds::Typed}},
         .kept = Kept::Beside},
        {.name = "a recovery kept for later, then F1: the next start offers it again",
         .keys = [](EditorKeys& k) { k.Key(KeyEsc).Key(KeyEsc).Ext(Scan::F1); },  // keep it
         .exitCode = Ended,
         .files = {{"MEIN.ZOK", Holds::Mein},
                   {"MEIN.BAK", Holds::Mein},
                   {"ANDERS.ZOK", Holds::Anders},
                   {"MEIN.SAV", Holds::Typed}},
         .kept = Kept::Beside,
         .recoveryThere = true},
        {.name = "typed into a project whose path is longer than 255 characters, F1: the file "
                 "itself",
         .keys =
             [](EditorKeys& k) {
                 TypeOnPageTwo(k);
                 k.Ext(Scan::F1);
             },
         .exitCode = Ended,
         .files = {{"MEIN.ZOK", Holds::Typed},
                   {"MEIN.BAK", Holds::Mein},
                   {"ANDERS.ZOK", Holds::Anders}},
         .pathLength = 258},
        {.name = "typed into a project whose path is longer than 255 characters, ended from "
                 "outside",
         .keys =
             [](EditorKeys& k) {
                 TypeOnPageTwo(k);
                 k.Hangup();
             },
         .files = {{"MEIN.ZOK", Holds::Mein},
                   {"MEIN.SAV", Holds::Typed},
                   {"ANDERS.ZOK", Holds::Anders}},
         .kept = Kept::Beside,
         .pathLength = 300},
        {.name = "typed, F1 with a folder at MEIN.BAK: refused with the reason, nothing written",
         .keys =
             [](EditorKeys& k) {
                 TypeOnPageTwo(k);
                 k.Ext(Scan::F1).Key(KeyEsc).Hangup();  // the work is still unsaved
             },
         .files = {{"MEIN.ZOK", Holds::Mein},
                   {"MEIN.BAK", Holds::Folder},
                   {"ANDERS.ZOK", Holds::Anders},
                   {"MEIN.SAV", Holds::Typed}},
         .kept = Kept::Beside,
         .shown = "MEIN.BAK ist ein Ordner, keine Sicherungskopie: nicht gespeichert!",
         .before = [](const fs::path& folder) { fs::create_directory(folder / "MEIN.BAK"); }},
        {.name = "Enter in overwrite mode and Backspace at the first cell change nothing to ask "
                 "about",
         .keys =
             [](EditorKeys& k) {
                 k.Ext(Scan::Ins).Key(KeyEnter).Ext(Scan::PgUp).Ext(Scan::Home).Key(KeyBackspace);
                 ProjectMenu(k, Programmende);
                 k.Key(KeyEnter);  // "Wollen Sie das Programm wirklich beenden?"
             },
         .files = {{"MEIN.ZOK", Holds::Mein}, {"ANDERS.ZOK", Holds::Anders}},
         .neverShown = "Das veränderte Projekt ist noch nicht gespeichert!"},
    };
    // Typed on page 2, then ended from outside (SIGTERM, SIGHUP) with a box open, in each
    // state of the project's folder; started in the folder or elsewhere.
    for (Folder folder : {Folder::Writable, Folder::Full, Folder::ReadOnly})
        for (bool away : {false, true})
            for (const OpenBox& box : openBoxes) {
                if (away && folder == Folder::Writable) continue;  // beside it, all the same
                const bool writable = folder == Folder::Writable;
                std::map<std::string, Holds> files{{"MEIN.ZOK", Holds::Mein},
                                                   {"ANDERS.ZOK", Holds::Anders}};
                if (writable) files["MEIN.SAV"] = Holds::Typed;
                ways.push_back({.name = std::string("ended with ") + box.name + " open" +
                                        (away ? ", started elsewhere" : ""),
                                .folder = folder,
                                .keys =
                                    [&box](EditorKeys& k) {
                                        TypeOnPageTwo(k);
                                        box.open(k);
                                        k.Hangup();
                                    },
                                .files = files,
                                .kept = writable ? Kept::Beside
                                        : away   ? Kept::Elsewhere
                                                 : Kept::StateFolder,
                                .elsewhere = away});
            }
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string(way.name) + ", " + FolderName(way.folder));
        if (!Prepare(way.folder, way.pathLength)) {
            std::cout << "skipped: a " << FolderName(way.folder) << " folder cannot be made here\n";
            continue;
        }
        if (way.before) way.before(project);
        if (way.recoveryThere) {
            WriteAll(project / "MEIN.SAV", TypedPages);  // from a run an hour ago
            fs::last_write_time(project / "MEIN.SAV",
                                fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        EXPECT_EQ(RunOnMein(way.keys, way.elsewhere), way.exitCode);
        if (way.neverShown) {
            EXPECT_FALSE(Seen(cp437::FromUtf8(way.neverShown)));
        }
        if (way.shown) {
            EXPECT_TRUE(Seen(cp437::FromUtf8(way.shown))) << way.shown;
        }
        std::map<std::string, std::string> found;
        for (const auto& e : fs::directory_iterator(project))
            if (e.path().filename() != "voll")
                found[e.path().filename()] = e.is_directory() ? "(Ordner)" : ReadAll(e.path());
        std::map<std::string, std::string> expected;
        for (const auto& [name, holds] : way.files) expected[name] = Expected(holds);
        for (const auto& [name, bytes] : expected) {
            auto it = found.find(name);
            if (it == found.end()) {
                ADD_FAILURE() << name << " is missing";
                continue;
            }
            if (way.files.at(name) == Holds::Saved) {
                EXPECT_TRUE(it->second.size() % PageLayout::Size == 0 && it->second != work &&
                            it->second.starts_with("ZOK\r"))
                    << name;
                continue;
            }
            EXPECT_TRUE(it->second == bytes) << name << ": " << it->second.size() << " bytes";
        }
        for (const auto& [name, bytes] : found) EXPECT_TRUE(expected.count(name)) << name;
        ExpectKept(way);
    }
}

}  // namespace
