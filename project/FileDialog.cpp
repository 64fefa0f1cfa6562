/*
 * Shows the current directory in a window and lets the user walk through directories until a file
 * is taken or the dialog is left. ChooseFile repeats RunListing; each pass reads the directory
 * afresh, sorts it, opens its own window and closes it before it returns an Outcome. What carries
 * over from pass to pass is the process's current directory, which RunListing changes and the next
 * pass copies into DirPath. The label, info and title functions only build text, cut to the room
 * the window has.
 */
#include "project/FileDialog.h"

#include <string>

#include "platform/Console.h"
#include "platform/Dos.h"
#include "ui/Screen.h"

CountedString DirPath;

namespace {

// Five slots of 14 cells fill 70 columns, the inside of the 72 wide window, and 20 rows of five
// hold exactly the 100 entries of FileListCapacity. Change one of these numbers only together with
// the others.
constexpr int SlotWidth = 14;
constexpr int Columns = 5;
constexpr int MaxRows = 20;
constexpr std::size_t LabelRoom = SlotWidth - 1;  // the name starts one cell into its slot
constexpr std::size_t InfoRoom = 72 - 2 - 1;      // the bottom frame line after its indent
constexpr std::size_t PathRoom = 51;              // what the top frame line leaves for it
constexpr char CutMark = '\xAF';                  // ">>": the name goes on

enum class Outcome { Left, ListAgain, Chosen };

bool IsDirectory(const FileEntry& e) {
    return (e.Attr & AttrDirectory) != 0;
}

// Directories first (a character below every name), then by code.
CountedString SortKey(const FileEntry& e) {
    return IsDirectory(e) ? "\x01" + e.Name : e.Name;
}

// Needs lo <= hi, both inside the list; SortFileList keeps an empty list away. The pivot is a copy
// of the key, not a reference, because the swaps move entries while it is still compared. Keys
// equal to the pivot stop both scans, which keeps i and j inside the range.
void QuickSort(std::vector<FileEntry>& list, int lo, int hi) {
    const CountedString pivot = SortKey(list[static_cast<std::size_t>((lo + hi) / 2)]);
    int i = lo, j = hi;
    auto key = [&](int k) { return SortKey(list[static_cast<std::size_t>(k)]); };
    do {
        while (key(i) < pivot) ++i;
        while (pivot < key(j)) --j;
        if (i <= j) {
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) QuickSort(list, lo, j);
    if (i < hi) QuickSort(list, i, hi);
}

// Only the minute is padded to two digits: five past nine gives "9:05".
CountedString DateAndTime(std::int32_t packed) {
    DateTime t = UnpackTime(packed);
    std::string minute = std::to_string(t.Min);
    if (minute.size() < 2) minute = "0" + minute;
    return std::to_string(t.Day) + "." + std::to_string(t.Month) + "." + std::to_string(t.Year) +
           " um " + std::to_string(t.Hour) + ":" + minute;
}

CountedString CurrentDirPath() {
    CountedString dir = CurrentDirectory();
    if (IoResult() != 0 || dir.empty()) {
        // The directory is gone: the root is always there.
        ChangeDirectory("/");
        dir = "/";
    }
    // Callers append a file name or a pattern directly, so the slash must be there, but the root
    // must not become "//".
    if (dir.back() != '/') dir += '/';
    return dir;
}

// Slots count from 0, window cells from 1: selection 7 lies in row 2 and starts at column 2 * 14 +
// 1 = 29. Its name was written from column 30, so the bar begins one cell before it.
void Highlight(const Window& w, int selection, Byte attr) {
    FillWindowAttr(w, (selection % Columns) * SlotWidth + 1, selection / Columns + 1, SlotWidth, 1,
                   attr);
}

Outcome RunListing(CountedString& chosen) {
    DirPath = CurrentDirPath();
    std::vector<FileEntry> list = ListDirectory(DirPath);
    const int count = static_cast<int>(list.size());
    SetCursorShape(CursorShape::Hidden);
    // Rounds up to whole rows: 10 entries give 9 / 5 + 1 = 2 rows, 11 give 3. An empty directory
    // still gets one row for the highlight.
    int rows = count == 0 ? 1 : (count - 1) / Columns + 1;
    if (rows > MaxRows) rows = MaxRows;
    Window w = OpenWindow(5, 4, 72, rows + 2, "", 2, 0x70);
    SelectWindow(w);
    for (int i = 0; i < count; ++i) {
        GotoXY((i % Columns) * SlotWidth + 2, i / Columns + 1);
        WriteGlyphs(EntryLabel(list[static_cast<std::size_t>(i)]));
    }
    int selection = 0;
    Outcome outcome;
    for (;;) {
        Highlight(w, selection, 0x07);
        WriteTopLine(w, PathTitle(DirPath));
        WriteBottomLine(w, count > 0 ? EntryInfo(list[static_cast<std::size_t>(selection)]) : "",
                        1);
        Byte key = ReadKey();
        int target = selection;
        // A zero byte announces a special key, whose scan code is the next byte. Both must be read
        // in this pass, or the code would be taken for a typed character.
        if (key == 0) {
            switch (ReadKey()) {
                case Scan::Left:
                    target = selection - 1;
                    break;
                case Scan::Right:
                    target = selection + 1;
                    break;
                case Scan::Up:
                    target = selection - Columns;
                    break;
                case Scan::Down:
                    target = selection + Columns;
                    break;
                default:
                    break;
            }
            // A move off the list is ignored, not clamped: with 7 entries, Down from 3 would give
            // 8 and the highlight stays. Left and Right do cross row ends, as from 5 back to 4.
            if (target != selection && target >= 0 && target < count) {
                Highlight(w, selection, 0x70);
                selection = target;
            }
            continue;
        }
        if (key == KeyEsc) {
            outcome = Outcome::Left;
            break;
        }
        // Clearing bit 0x20 makes a to e match A to E.
        char upper = static_cast<char>(key & ~0x20);
        if (upper >= 'A' && upper <= 'E') {
            // A refused change only beeps; the listing is then read again for the directory that
            // is still current.
            if (!ChangeDirectory(CountedString(1, upper) + ":")) WriteChar(7);
            outcome = Outcome::ListAgain;
            break;
        }
        if (key == KeyEnter && count > 0) {
            const FileEntry& e = list[static_cast<std::size_t>(selection)];
            if (IsDirectory(e)) {
                if (!ChangeDirectory(DirPath + e.Name)) WriteChar(7);
                outcome = Outcome::ListAgain;
            } else {
                chosen = DirPath + e.Name;
                outcome = Outcome::Chosen;
            }
            break;
        }
    }
    CloseWindow(w);
    SetCursorShape(CursorShape::Editing);
    return outcome;
}

}  // namespace

// The capacity is applied before sorting, so in a larger directory the first 100 entries found are
// shown, not the first 100 by name. A search that finds nothing or fails gives an empty list.
std::vector<FileEntry> ListDirectory(const CountedString& dirPath) {
    std::vector<FileEntry> list;
    SearchRec rec;
    // Plain and read-only files and directories; hidden ones (names beginning with ".")
    // and the volume label are left out.
    for (int status = FindFirst(dirPath + "*.*", AttrReadOnly | AttrDirectory | AttrArchive, rec);
         status == 0 && static_cast<int>(list.size()) < FileListCapacity; status = FindNext(rec)) {
        if (rec.Name == ".") continue;
        list.push_back({rec.Attr, rec.Time, rec.Size, rec.Name});
    }
    if (!list.empty()) SortFileList(list);
    return list;
}

void SortFileList(std::vector<FileEntry>& list) {
    if (!list.empty()) QuickSort(list, 0, static_cast<int>(list.size()) - 1);
}

namespace {

// A file name cut to room keeps its extension in sight, so that a project and its backup
// do not look alike: its start, the mark, the extension.
CountedString CutName(const CountedString& name, std::size_t room) {
    if (name.size() <= room) return name;
    const std::size_t dot = name.rfind('.');
    CountedString ext;
    if (dot != CountedString::npos && dot > 0 && name.size() - dot <= 5 &&
        room > name.size() - dot + 1)
        ext = name.substr(dot);
    return name.substr(0, room - 1 - ext.size()) + CutMark + ext;
}

}  // namespace

CountedString EntryLabel(const FileEntry& e) {
    // A long name shows its start and the mark; it is still chosen whole.
    if (!IsDirectory(e)) return CutName(e.Name, LabelRoom);
    if (e.Name.size() + 1 <= LabelRoom) return e.Name + "/";
    // Eleven characters, the mark and the slash fill the 13 cells, so a cut directory still shows
    // that it is one.
    return e.Name.substr(0, LabelRoom - 2) + CutMark + "/";
}

CountedString EntryInfo(const FileEntry& e) {
    CountedString before, after;
    if (IsDirectory(e)) {
        before = " Verzeichnis ";
        after = "/ vom " + DateAndTime(e.Time) + " ";
    } else {
        before = " Datei ";
        after = " mit " + std::to_string(e.Size) + " Bytes vom " + DateAndTime(e.Time) + " ";
    }
    // The fixed parts are built first because the size and date vary in length; the name gets what
    // they leave of the 69 cells.
    std::size_t room = InfoRoom - before.size() - after.size();
    CountedString name = IsDirectory(e) ? e.Name : CutName(e.Name, room);
    if (name.size() > room) name = name.substr(0, room - 1) + CutMark;
    return before + name + after;
}

// A path of 60 characters becomes "..." and its last 48, exactly the 51 of PathRoom; the end is
// kept because it tells directories apart.
CountedString PathTitle(const CountedString& dirPath) {
    CountedString path =
        dirPath.size() > PathRoom ? "..." + dirPath.substr(dirPath.size() - 48) : dirPath;
    return " [A|B|C|D|E|ESC] " + path + " ";
}

bool ChooseFile(CountedString& chosen) {
    for (;;) {
        switch (RunListing(chosen)) {
            case Outcome::Left:
                return false;
            case Outcome::Chosen:
                return true;
            case Outcome::ListAgain:
                break;
        }
    }
}
