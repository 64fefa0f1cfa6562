#include "project/ProjectFileNames.h"

#include <array>

#include "platform/Dos.h"

CountedString BackupName(const CountedString& path) {
    SplitName s = SplitPath(path);
    return s.Dir + s.Name + ".BAK";
}

CountedString RecoveryName(const CountedString& path) {
    SplitName s = SplitPath(path);
    CountedString name = s.Dir + s.Name + ".SAV";
    return name == path ? path + ".SAV" : name;
}

CountedString ShortenFront(const CountedString& text, std::size_t room) {
    if (text.size() <= room) return text;
    if (room <= 3) return text.substr(text.size() - room);
    return "..." + text.substr(text.size() - (room - 3));
}

bool IsReadOnlyFile(const CountedString& path) {
    SearchRec rec;
    bool found = FindFirst(path, AttrAnyFile, rec) == 0;
    IoResult();
    return found && (rec.Attr & AttrDirectory) == 0 && (rec.Attr & AttrReadOnly) != 0 &&
           rec.Name == SplitPath(path).Name + SplitPath(path).Ext;
}

bool ReadFirstLine(const CountedString& path, CountedString& line) {
    line.clear();
    // Only the start is read: any file can be chosen, however large.
    RecordFile file;
    if (!file.OpenForReading(path, 1)) {
        IoResult();
        return false;
    }
    std::array<char, MaxCountedLength + 1> start{};
    std::size_t got = 0;
    file.BlockRead(start.data(), start.size(), &got);
    int result = IoResult();
    constexpr int ReadFault = 100;  // the file is shorter than the block: not an error here
    if (result != 0 && result != ReadFault) return false;
    for (std::size_t i = 0; i < got && line.size() < MaxCountedLength; ++i) {
        if (start[i] == '\r' || start[i] == 26) break;
        line += start[i];
    }
    return true;
}
