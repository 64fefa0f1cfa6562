/*
 * Derives a project's backup and recovery names from its path and puts failed reads and writes
 * into words for the user. Nothing here writes or removes a file; the functions look up entries
 * and read at most a file's start. RecoveryPlaces serves both the writing of a recovery file and
 * the later search for it, so the two meet only while its names stay the same.
 */
#include "project/ProjectFileNames.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "ui/Dialogs.h"

CountedString BackupName(const CountedString& path) {
    SplitName s = SplitPath(path);
    return s.Dir + s.Name + ".BAK";
}

CountedString RecoveryName(const CountedString& path) {
    SplitName s = SplitPath(path);
    CountedString name = s.Dir + s.Name + ".SAV";
    // A project called SHOW.SAV gets SHOW.SAV.SAV, or its recovery file would replace the project
    // itself.
    return name == path ? path + ".SAV" : name;
}

namespace {

// The recovery file's name away from the project: its name and the full path's FNV-1a hash.
CountedString DistinctRecoveryName(const CountedString& fullPath) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : fullPath) {
        // Without the cast a signed char above 127 would be sign-extended and flip the hash's
        // upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    std::string digits(16, '0');  // 16 hexadecimal digits
    for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = "0123456789abcdef"[hash & 15];
    return SplitPath(fullPath).Name + "." + digits + ".SAV";
}

}  // namespace

std::vector<CountedString> RecoveryPlaces(const CountedString& project) {
    const CountedString full = ExpandFileName(project);
    std::vector<CountedString> places{RecoveryName(full)};
    CountedString here = CurrentDirectory();
    // A name against an unknown directory would land in the root.
    if (IoResult() == 0 && !here.empty()) {
        if (here.back() != '/') here += '/';
        // In the project's own folder the first place already serves.
        if (here != SplitPath(full).Dir) places.push_back(here + DistinctRecoveryName(full));
    }
    const CountedString state = UserStateDirectory("presenter");
    if (!state.empty()) places.push_back(state + DistinctRecoveryName(full));
    return places;
}

CountedString ShortenFront(const CountedString& text, std::size_t room) {
    if (text.size() <= room) return text;
    if (room <= 3) return text.substr(text.size() - room);
    // With room 10, a text of 20 characters becomes the dots and its last 7.
    return "..." + text.substr(text.size() - (room - 3));
}

CountedString CannotReadMessage(const CountedString& path) {
    SearchRec rec;
    // The entry must carry exactly the name asked for; one found under another spelling counts as
    // not found.
    const bool found = FindFirst(path, AttrAnyFile, rec) == 0 &&
                       rec.Name == SplitPath(path).Name + SplitPath(path).Ext;
    std::string why = " nicht gefunden.";
    if (found && (rec.Attr & AttrDirectory) != 0) {
        why = " ist ein Ordner.";
    } else if (found) {
        RecordFile file;
        Byte first = 0;
        if (file.OpenForReading(path, 1)) file.BlockRead(&first, 1);
        const int io = IoResult();
        if (io == 5)
            why = " kann nicht gelesen werden (kein Zugriff).";
        else if (io != 2)  // a link to nothing stays "nicht gefunden"
            why = " kann nicht gelesen werden (Fehler " + std::to_string(io) + ").";
    }
    const std::string before = "Projekt: ";
    // Only the path is cut, never the reason: "Projekt: " and " nicht gefunden." take 25
    // characters, the path gets the rest of MessageRoom.
    return before + ShortenFront(path, MessageRoom - before.size() - why.size()) + why;
}

std::string WriteFailureReason(int io) {
    switch (io) {
        case 2:
        case 3:
            return "Ordner nicht gefunden";
        case 5:
            return "kein Zugriff";
        case 101:
            return "Datenträger voll"_cp;
        case IoError::WriteProtected:
            return "schreibgeschützt"_cp;
        case IoError::NameTooLong:
            return "Name zu lang";
        // A code without words of its own keeps its number: 103 gives "Fehler 103".
        default:
            return "Fehler " + std::to_string(io);
    }
}

bool IsReadOnlyFile(const CountedString& path) {
    SearchRec rec;
    bool found = FindFirst(path, AttrAnyFile, rec) == 0;
    return found && (rec.Attr & AttrDirectory) == 0 && (rec.Attr & AttrReadOnly) != 0 &&
           rec.Name == SplitPath(path).Name + SplitPath(path).Ext;
}

bool ReadFirstLine(const CountedString& path, CountedString& line) {
    // Cleared before anything can fail, because OpenProjectToLoad compares the line even after a
    // failed read.
    line.clear();
    // Only the start is read: any file can be chosen, however large.
    RecordFile file;
    if (!file.OpenForReading(path, 1)) {
        return false;
    }
    std::array<char, MaxCountedLength + 1> start{};
    std::size_t got = 0;
    file.BlockRead(start.data(), start.size(), &got);
    int result = IoResult();
    constexpr int ReadFault = 100;  // the file is shorter than the block: not an error here
    if (result != 0 && result != ReadFault) return false;
    for (std::size_t i = 0; i < got && line.size() < MaxCountedLength; ++i) {
        // A lone line feed does not end the line: "ZOK" and a line feed is not equal to "ZOK". An
        // empty file gives an empty line and true.
        if (start[i] == '\r' || start[i] == 26) break;
        line += start[i];
    }
    return true;
}
