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
    Saved,   // a version saved on the way: some whole project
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
constexpr int Hinzufuegen = 2, SpeichernUnter = 4, Programmende = 12;
// The file dialog lists "..", ANDERS.ZOK, MEIN.ZOK: the highlight moved right, then Enter.
void PickFile(EditorKeys& k, int entry) {
    for (int i = 0; i < entry; ++i) k.Ext(Scan::Right);
    k.Key(KeyEnter);
}
constexpr int AndersEntry = 1;

struct Way {
    const char* name;
    Folder folder;
    std::function<void(EditorKeys&)> keys;  // what the user does
    int exitCode;                           // how the run ends
    std::map<std::string, Holds> files;     // every file of the project's folder afterwards
    const char* neverShown = nullptr;       // a question that must not be asked
};

class LostWorkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/lostworkXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        project = root / "projekt";
        fs::create_directory(project);
        oldCwd = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(oldCwd);
        if (mounted) ::umount(project.c_str());
        fs::remove_all(root);
    }

    // The folder with the two projects, in the state the row asks for; false when that
    // state cannot be made here (no mounts without the right to mount).
    bool Prepare(Folder folder) {
        if (mounted) ::umount(project.c_str());
        mounted = false;
        fs::remove_all(project);
        fs::create_directory(project);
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

    // The editor on MEIN.ZOK, started in the project's folder, until the script ends or
    // the program ends. The windows open at the end have closed on the way out.
    int RunOnMein(const std::function<void(EditorKeys&)>& keys) {
        fs::current_path(project);
        EditorKeys& k = EditorScript();
        backend = &k.Backend();
        k.Wait(2000);  // the loading window of the start stays a second
        keys(k);
        std::optional<int> code;
        try {
            InitPresenter();
            StartUp({"MEIN.ZOK", true, 1});
            MainLoop();
        } catch (const EditorHalt& halt) {
            code = halt.code;
        }
        work = EditorPages();

        fs::current_path(oldCwd);
        return code.value_or(-1);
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
        return h == Holds::Mein ? MeinPages : h == Holds::Anders ? AndersPages : work;
    }

    fs::path root, project, oldCwd;
    bool mounted = false;
    HeadlessBackend* backend = nullptr;
    std::string work;
};

TEST_F(LostWorkTest, EveryFileHoldsWhatItMust) {
    const std::vector<Way> ways = {

        {"hinzufügen, undo, F1 twice: the added project stays as it was",
         Folder::Writable,
         [](EditorKeys& k) {
             ProjectMenu(k, Hinzufuegen);
             PickFile(k, AndersEntry);
             k.Key(KeyCtrlZ).Ext(Scan::F1).Ext(Scan::F1);
         },
         HeadlessBackend::ScriptEndedCode,
         {{"MEIN.ZOK", Holds::Work}, {"MEIN.BAK", Holds::Work}, {"ANDERS.ZOK", Holds::Anders}}},
        {"hinzufügen, undo, redo, F1: the combined project goes to the added file's name",
         Folder::Writable,
         [](EditorKeys& k) {
             ProjectMenu(k, Hinzufuegen);
             PickFile(k, AndersEntry);
             k.Key(KeyCtrlZ).Key(KeyCtrlY).Ext(Scan::F1);
         },
         HeadlessBackend::ScriptEndedCode,
         {{"MEIN.ZOK", Holds::Mein}, {"ANDERS.ZOK", Holds::Work}, {"ANDERS.BAK", Holds::Anders}}},
        {"typed, speichern unter NEU, undo, F1: the undone state stays with the new name",
         Folder::Writable,
         [](EditorKeys& k) {
             k.Keys("x");
             ProjectMenu(k, SpeichernUnter);
             for (int i = 0; i < 4; ++i) k.Key(KeyBackspace);  // "MEIN" of the offered name
             k.Keys("NEU").Key(KeyEnter).Key(KeyCtrlZ).Ext(Scan::F1);
         },
         HeadlessBackend::ScriptEndedCode,
         {{"MEIN.ZOK", Holds::Mein},
          {"ANDERS.ZOK", Holds::Anders},
          {"NEU.ZOK", Holds::Work},
          {"NEU.BAK", Holds::Saved}}},
        {"Enter in overwrite mode and Backspace at the first cell change nothing to ask about",
         Folder::Writable,
         [](EditorKeys& k) {
             k.Ext(Scan::Ins).Key(KeyEnter).Ext(Scan::PgUp).Ext(Scan::Home).Key(KeyBackspace);
             ProjectMenu(k, Programmende);
             k.Key(KeyEnter);  // "Wollen Sie das Programm wirklich beenden?"
         },
         0,
         {{"MEIN.ZOK", Holds::Mein}, {"ANDERS.ZOK", Holds::Anders}},
         "Das veränderte Projekt ist noch nicht gespeichert!"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(std::string(way.name) + ", " + FolderName(way.folder));
        if (!Prepare(way.folder)) {
            std::cout << "skipped: a " << FolderName(way.folder) << " folder cannot be made here\n";
            continue;
        }
        EXPECT_EQ(RunOnMein(way.keys), way.exitCode);
        if (way.neverShown) {
            EXPECT_FALSE(Seen(cp437::FromUtf8(way.neverShown)));
        }
        std::map<std::string, std::string> found;
        for (const auto& e : fs::directory_iterator(project))
            if (e.path().filename() != "voll") found[e.path().filename()] = ReadAll(e.path());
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
    }
}

}  // namespace
