/*
 * Turns an art file into pages of the open project. Reading and cutting work only on local data;
 * the shared State changes after both have succeeded, so a failed load costs the user nothing.
 * LoadArtAsProject then empties the page table and fills it again through AppendArtPage, which
 * numbers each page from the current PageCount.
 */
#include "project/ArtLoad.h"

#include <memory>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/ProjectFileNames.h"
#include "state/History.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

// Far more than the art of 125 pages takes in any of the formats.
constexpr std::int64_t MaxArtFileSize = 64 * 1024 * 1024;

// False when the file cannot be read, or is larger than art can be (tooBig).
bool ReadWholeFile(const CountedString& path, std::vector<Byte>& bytes, bool& tooBig) {
    RecordFile file;
    bool done = file.OpenForReading(path, 1);
    tooBig = false;
    if (done) {
        // The size is checked before the buffer is made, so an oversized file takes no memory. A
        // negative size fails without tooBig and so gets the general message.
        const std::int64_t size = file.Size();
        tooBig = size > MaxArtFileSize;
        done = size >= 0 && !tooBig;
        if (done) {
            bytes.resize(static_cast<std::size_t>(size));
            // An empty file counts as read; its zero bytes go on to the format check.
            done = size == 0 || file.BlockRead(bytes.data(), bytes.size());
        }
        file.Close();
    }
    return done;
}

}  // namespace

bool ReadArtFile(const CountedString& path, ArtPages& art, CountedString& error) {
    std::vector<Byte> bytes;
    bool tooBig = false;
    if (!ReadWholeFile(path, bytes, tooBig)) {
        const std::string why = " ist mit über 64 MB zu groß für eine Textgrafik."_cp;
        // 7 is the length of "Datei: "; only the path is shortened, so the reason stays whole.
        error = tooBig ? "Datei: " + ShortenFront(path, MessageRoom - 7 - why.size()) + why
                       : CannotReadMessage(path);
        return false;
    }
    const ArtFormat format = DetectArtFormat(bytes, path);
    if (format == ArtFormat::None || !ReadArt(bytes, format, art)) {
        // 25 = 7 for "Datei: " and 18 for " ist kein Projekt.".
        error = "Datei: " + ShortenFront(path, MessageRoom - 25) + " ist kein Projekt.";
        return false;
    }
    return true;
}

CountedString ArtProjectName(const CountedString& artPath) {
    const SplitName s = SplitPath(artPath);
    CountedString name = s.Dir + s.Name + ".ZOK";
    if (name == artPath) name += ".ZOK";
    return name;
}

void MakeArtPage(const ScreenImage& screen, int n, PageRecord& page) {
    MakeBlankPage(page, n, 7);
    std::copy(screen.begin(), screen.end(), page.Screen());
}

bool AppendArtPage(const ScreenImage& screen) {
    if (State.PageCount >= MaxPages) return false;
    // Pages count from 1: with 3 pages the new one takes slot 4.
    const int n = State.PageCount + 1;
    auto page = std::make_unique<PageRecord>();
    MakeArtPage(screen, n, *page);
    State.PageTable[static_cast<std::size_t>(n)] = std::move(page);
    State.PageCount = static_cast<Byte>(n);
    return true;
}

bool LoadArtAsProject(const CountedString& path, std::vector<std::string>& messages) {
    messages.clear();
    ArtPages art;
    CountedString error;
    if (!ReadArtFile(path, art, error)) {
        messages.push_back(error);
        return false;
    }
    // Needs the old PageCount, so it runs before the count is set to 0.
    for (int n = 1; n <= State.PageCount; ++n) State.PageTable[static_cast<std::size_t>(n)].reset();
    State.PageCount = 0;
    NoteProjectReplaced();
    for (const ScreenImage& screen : art.Pages) AppendArtPage(screen);
    State.CurrentPage = 1;
    State.CursorCol = 1;
    State.CursorRow = 1;
    State.PageAttr = 7;
    State.ProjectFileName = ArtProjectName(ExpandFileName(path));
    State.ProjectSaved = 0;
    messages = std::move(art.Notices);
    return true;
}
