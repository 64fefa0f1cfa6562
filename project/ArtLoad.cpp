#include "project/ArtLoad.h"

#include <memory>

#include "platform/Dos.h"
#include "project/ProjectFileNames.h"
#include "state/History.h"
#include "state/ProgramState.h"

namespace {

// Far more than the art of 125 pages takes in any of the formats.
constexpr std::int64_t MaxArtFileSize = 64 * 1024 * 1024;
constexpr std::size_t MessageRoom = 76;  // the widest message a box can show

bool ReadWholeFile(const CountedString& path, std::vector<Byte>& bytes) {
    RecordFile file;
    bool done = file.OpenForReading(path, 1);
    if (done) {
        const std::int64_t size = file.Size();
        done = size >= 0 && size <= MaxArtFileSize;
        if (done) {
            bytes.resize(static_cast<std::size_t>(size));
            done = size == 0 || file.BlockRead(bytes.data(), bytes.size());
        }
        file.Close();
    }
    IoResult();
    return done;
}

}  // namespace

bool ReadArtFile(const CountedString& path, ArtPages& art, CountedString& error) {
    std::vector<Byte> bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = "Projekt: " + ShortenFront(path, MessageRoom - 25) + " nicht gefunden.";
        return false;
    }
    const ArtFormat format = DetectArtFormat(bytes, path);
    if (format == ArtFormat::None || !ReadArt(bytes, format, art)) {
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

bool AppendArtPage(const ScreenImage& screen) {
    if (State.PageCount >= MaxPages) return false;
    const int n = State.PageCount + 1;
    auto page = std::make_unique<PageRecord>();
    MakeBlankPage(*page, n, 7);
    std::copy(screen.begin(), screen.end(), page->Screen());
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
