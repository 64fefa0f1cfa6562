/*
 * Answers DOS directory searches from a listing made at once. FindFirst splits the mask, reads the
 * folder, filters by name and attributes and queues the matches in the caller's SearchRec;
 * FindNext then hands them out one by one without touching the disk. The caller must therefore
 * keep the same record between calls. Entries come in the order readdir gives them, unsorted.
 */
#include "platform/dos/DirectorySearch.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "platform/dos/IoResult.h"
#include "platform/dos/Names.h"

using namespace IoError;

namespace {

bool WildcardMatch(const char* p, const char* s) {
    // DOS patterns: "*" any run, "?" one character; "*.*" also matches names without a dot.
    if (std::string_view(p) == "*.*") return true;
    while (*p) {
        if (*p == '*') {
            ++p;
            if (!*p) return true;
            // Tries the rest of the pattern at each position: for "a*c" and "abc", "c" fails at
            // "bc" and matches at "c".
            for (; *s; ++s)
                if (WildcardMatch(p, s)) return true;
            // The name is used up, but the rest may still match nothing, as the second star of
            // "a**" does.
            return WildcardMatch(p, s);
        }
        if (!*s) return false;
        if (*p != '?' && *p != *s) return false;
        ++p, ++s;
    }
    return *s == 0;
}

}  // namespace

std::int32_t PackTime(const DateTime& d) {
    // The year has seven bits, hence the range. 2024-03-05 14:30:10 packs to 0x586573C5; an odd
    // second is rounded down to the even one.
    int year = std::clamp(d.Year, 1980, 2107);
    std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) << 9) | (d.Month << 5) | d.Day);
    std::uint32_t time = static_cast<std::uint32_t>((d.Hour << 11) | (d.Min << 5) | (d.Sec / 2));
    return static_cast<std::int32_t>((date << 16) | time);
}

DateTime UnpackTime(std::int32_t packed) {
    // Years from 2044 set the top bit and make the value negative; unsigned, the shifts bring in
    // zeros.
    std::uint32_t p = static_cast<std::uint32_t>(packed);
    std::uint32_t date = p >> 16, time = p & 0xFFFF;
    return {static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
            static_cast<int>(date & 31),          static_cast<int>(time >> 11),
            static_cast<int>((time >> 5) & 63),   static_cast<int>((time & 31) * 2)};
}

int FindFirst(const CountedString& mask, Byte attributes, SearchRec& rec) {
    ResetIoResult();
    rec.Pending.clear();
    std::string m = mask;
    bool bad;
    StripDrive(m, bad);
    if (bad) return (SetIoResult(InvalidDrive)), 3;
    std::size_t slash = m.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : m.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? m : m.substr(slash + 1);
    if (pattern.empty()) pattern = "*.*";
    std::string nativeDir = ToFileSystemName(dir);
    DIR* d = ::opendir(nativeDir.c_str());
    // Error 2 becomes 3, because what is missing here is the folder itself.
    if (!d) return DosErrorOf(errno) == 2 ? 3 : DosErrorOf(errno);
    char resolved[PATH_MAX];
    bool atRoot = ::realpath(nativeDir.c_str(), resolved) && std::string_view(resolved) == "/";
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == ".." && atRoot) continue;
        CountedString shown = FromFileSystemName(name);
        if (!WildcardMatch(pattern.c_str(), shown.c_str())) continue;
        struct stat st;
        std::string full = nativeDir + (nativeDir.back() == '/' ? "" : "/") + name;
        // stat follows links; lstat then still lists a link whose target is gone.
        if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;
        SearchRec r;
        r.Name = shown;
        r.Size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
        std::tm tm{};
        ::localtime_r(&st.st_mtime, &tm);
        r.Time = PackTime(
            {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
        r.Attr = S_ISDIR(st.st_mode) ? AttrDirectory : AttrArchive;
        // Without write bits a file is read-only for root too, whom access() lets write.
        if (::access(full.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) r.Attr |= AttrReadOnly;
        if (name[0] == '.' && name != "." && name != "..") r.Attr |= AttrHidden;
        // Plain files always match; hidden, system and directory entries only when asked.
        Byte special = r.Attr & (AttrHidden | AttrSystem | AttrDirectory);
        // A hidden directory (0x12) needs both bits: asked with 0x10 alone, 0x02 is left over and
        // it is skipped.
        if ((special & ~attributes) != 0) continue;
        rec.Pending.push_back(std::move(r));
    }
    ::closedir(d);
    return FindNext(rec);
}

int FindNext(SearchRec& rec) {
    ResetIoResult();
    // The record keeps the fields of the entry before.
    if (rec.Pending.empty()) return 18;
    SearchRec next = std::move(rec.Pending.front());
    rec.Pending.erase(rec.Pending.begin());
    rec.Name = std::move(next.Name);
    rec.Size = next.Size;
    rec.Time = next.Time;
    rec.Attr = next.Attr;
    return 0;
}
