/*
 * Offers DOS-style files, searches, directories, memory figures and program starts on top of POSIX
 * calls. Names are CP437 text inside and become UTF-8 just before a system call. Most failing
 * calls return false or an empty value and leave a DOS error number in ioResult, which IoResult
 * hands out and clears; the searches and ExecuteProgram return their code directly. Record files
 * are opened through OpenNative, and TextFile loads a whole file through a RecordFile before it
 * gives out lines. FindFirst gathers the matches that FindNext then delivers one by one.
 */
#include "platform/Dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/Backend.h"
#include "platform/Cp437.h"
#include "platform/Timer.h"

extern char** environ;

namespace {

// Entry 0 is the program's own name; the texts are already CP437.
std::vector<CountedString> arguments;
std::function<void(int)> haltHandler;
// Negative means that FreeMemory asks the system.
std::int64_t freeMemoryOverride = -1;
int ioResult = 0;
// The fixed seed gives the same sequence in every run until Randomize or RandomSeed is called.
std::mt19937 randomGenerator{12345};

// DOS error codes for the errors of the POSIX calls.
int DosError(int err) {
    // Several POSIX errors share one DOS code: a missing file is 2, a read-only file system 5. An
    // error not listed also becomes 5, so that a failure never reads as 0.
    switch (err) {
        case 0:
            return 0;
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return 5;
        case EMFILE:
        case ENFILE:
            return 4;
        case ENOSPC:
        case EFBIG:
            return 101;
        case ENOMEM:
            return 8;
        default:
            return 5;
    }
}

// Must directly follow the failed call, before another one can change errno.
void SetFromErrno() {
    ioResult = DosError(errno);
}

constexpr int ReadFault = 100;  // a record or block not there in full
constexpr int WriteFault = 101;
constexpr int NotOpen = 103;
constexpr int InvalidDrive = 15;

// "C:" and "c:" name the one tree; another letter names a drive that does not exist.
bool StripDrive(std::string& name, bool& badDrive) {
    // The result false has two meanings, no drive given or a wrong one, so callers look at
    // badDrive. "C:NOTES.TXT" becomes "NOTES.TXT", relative to the current directory; "D:X" is
    // left as it is and sets badDrive.
    badDrive = false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        if (std::toupper(static_cast<unsigned char>(name[0])) != 'C') {
            badDrive = true;
            return false;
        }
        name.erase(0, 2);
        if (name.empty()) name.assign(1, '/');  // "C:" alone: the root of the one tree
        return true;
    }
    return false;
}

std::string NativePath(const CountedString& name) {
    return ToFileSystemName(name);
}

bool WildcardMatch(const char* p, const char* s) {
    // DOS patterns: "*" any run, "?" one character; "*.*" also matches names without a dot.
    if (std::string_view(p) == "*.*") return true;
    while (*p) {
        if (*p == '*') {
            ++p;
            if (!*p) return true;
            // Tries the rest of the pattern at each position. For "*.TXT" and "A.B.TXT" the first
            // dot fails at the B and the second one matches. Letters must agree in case.
            for (; *s; ++s)
                if (WildcardMatch(p, s)) return true;
            // With the name used up, only further stars can still match.
            return WildcardMatch(p, s);
        }
        if (!*s) return false;
        if (*p != '?' && *p != *s) return false;
        ++p, ++s;
    }
    return *s == 0;
}

}  // namespace

// ----- parameters, halt, memory -----

void SetProgramArguments(int argc, char** argv) {
    arguments.clear();
    for (int i = 0; i < argc; ++i) arguments.push_back(FromFileSystemName(argv[i]));
}
int ParamCount() {
    // The program's name is not counted: three entries give 2.
    return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1;
}
CountedString ParamStr(int index) {
    // An index out of range gives an empty text and no error.
    if (index < 0 || index >= static_cast<int>(arguments.size())) return {};
    return arguments[index].substr(0, MaxCountedLength);
}

void SetHaltHandler(std::function<void(int)> handler) {
    haltHandler = std::move(handler);
}

void Halt(int exitCode) {
    // The order matters: the tone goes off while the backend is still there, and the tick is
    // unhooked and its thread stopped before the backend is shut down, so that no tick runs into a
    // closed one. The handler comes after that, with the display already given back.
    ToneOff();
    SetTimerVector(nullptr);
    if (!CurrentBackend().VirtualClock()) StopTickThread();
    ShutdownBackend();
    if (haltHandler) haltHandler(exitCode);
    std::exit(exitCode);
}

void SetFreeMemoryOverride(std::int64_t bytes) {
    freeMemoryOverride = bytes;
}

std::int32_t FreeMemory() {
    std::int64_t bytes = freeMemoryOverride;
    if (bytes < 0) {
        std::ifstream meminfo("/proc/meminfo");
        std::string key;
        std::int64_t kb = 0;
        std::string unit;
        bytes = 0;
        // Each line is read as name, number and unit. If the entry is not found or the file cannot
        // be read, the result is 0.
        while (meminfo >> key >> kb >> unit)
            if (key == "MemAvailable:") {
                bytes = kb * 1024;
                break;
            }
    }
    // The caller gets 32 bits: 8 GB available is reported as 2147483647.
    return static_cast<std::int32_t>(std::min<std::int64_t>(bytes, INT32_MAX));
}

// ----- I/O result -----

int IoResult() {
    // Reading clears the code, so a caller that needs it twice must store it. A successful call
    // mostly leaves an older code standing, so read it after each step that matters.
    int r = ioResult;
    ioResult = 0;
    return r;
}
void SetIoResult(int code) {
    ioResult = code;
}

// ----- record files -----

namespace {
int OpenNative(const CountedString& name, int flags) {
    // Gives a descriptor that the caller must close, or -1 with ioResult set. The close-on-exec
    // flag keeps the descriptor out of programs started later.
    std::string path = name;
    bool badDrive;
    StripDrive(path, badDrive);
    if (badDrive) {
        ioResult = InvalidDrive;
        return -1;
    }
    // Non-blocking, so that a named pipe without a writer cannot hang the program.
    int fd = ::open(NativePath(path).c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        SetFromErrno();
        return -1;
    }
    // Only plain files: a directory, a pipe or a device (an endless /dev/zero) is refused.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ioResult = 5;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
}  // namespace

bool RecordFile::OpenExisting(const CountedString& name, int recordSize) {
    // An object can be reused: the earlier file is closed first, even when the new open then
    // fails.
    Close();
    recordSize_ = recordSize;
    fd_ = OpenNative(name, O_RDWR);
    return fd_ >= 0;
}

bool RecordFile::OpenForReading(const CountedString& name, int recordSize) {
    Close();
    recordSize_ = recordSize;
    fd_ = OpenNative(name, O_RDONLY);
    return fd_ >= 0;
}

// An existing file of that name is emptied.
bool RecordFile::Create(const CountedString& name, int recordSize) {
    Close();
    recordSize_ = recordSize;
    fd_ = OpenNative(name, O_RDWR | O_CREAT | O_TRUNC);
    return fd_ >= 0;
}

bool RecordFile::Read(void* record) {
    std::size_t got = 0;
    // A record cut short by the end of the file gives false and code 100, with the file position
    // already behind the part that was read.
    return BlockRead(record, static_cast<std::size_t>(recordSize_), &got);
}

bool RecordFile::Write(const void* record) {
    if (fd_ < 0) return (ioResult = NotOpen), false;
    const char* p = static_cast<const char*>(record);
    std::size_t left = static_cast<std::size_t>(recordSize_);
    // The system may take fewer bytes than asked, so the rest is offered again, also after a
    // signal. On an error a part of the record may already be in the file.
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ioResult = n < 0 ? DosError(errno) : WriteFault;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool RecordFile::Flush() {
    if (fd_ < 0) return (ioResult = NotOpen), false;
    // EINVAL means that this kind of file cannot be synced, which is not counted as a failure.
    if (::fsync(fd_) != 0 && errno != EINVAL) return SetFromErrno(), false;
    return true;
}

bool RecordFile::Seek(std::int64_t record) {
    if (fd_ < 0) return (ioResult = NotOpen), false;
    // Records count from 0: record 3 of size 128 starts at byte 384. A position past the end is
    // accepted here and shows up only as a short read later.
    if (::lseek(fd_, record * recordSize_, SEEK_SET) < 0) return SetFromErrno(), false;
    return true;
}

bool RecordFile::Eof() {
    // A closed or unreadable file counts as ended, so that a loop running until Eof stops.
    if (fd_ < 0) return (ioResult = NotOpen), true;
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    struct stat st;
    if (pos < 0 || ::fstat(fd_, &st) != 0) return true;
    return pos >= st.st_size;
}

std::int64_t RecordFile::Size() {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    // Only whole records count: 1000 bytes of 128-byte records give 7. The record size must not be
    // 0.
    return st.st_size / recordSize_;
}

// Reads on until n bytes are there, the file ends or an error comes. Even when the result is
// false, got tells how many bytes at the start of the buffer are valid.
bool RecordFile::BlockRead(void* buffer, std::size_t n, std::size_t* got) {
    if (got) *got = 0;
    if (fd_ < 0) return (ioResult = NotOpen), false;
    char* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::read(fd_, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            SetFromErrno();
            break;
        }
        if (r == 0) {
            ioResult = ReadFault;
            break;
        }
        done += static_cast<std::size_t>(r);
    }
    if (got) *got = done;
    return done == n;
}

void RecordFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    // The -1 makes a second Close harmless and marks the file as not open for the other methods.
    fd_ = -1;
}

// ----- text files -----

bool TextFile::OpenForReading(const CountedString& name) {
    Close();
    RecordFile f;
    if (!f.OpenForReading(name, 1)) return false;
    std::string data;
    char chunk[65536];
    for (;;) {
        std::size_t got = 0;
        // A record size of 1 lets the file have any length. 70000 bytes come as one full chunk and
        // one of 4464, which ends the loop; at exactly 65536 the second read brings nothing.
        bool full = f.BlockRead(chunk, sizeof chunk, &got);
        data.append(chunk, got);
        if (!full) break;
    }
    ioResult = 0;  // the short last block is the end of the file, not an error
    // A text written on Linux in UTF-8 is taken as CP437 characters.
    text_ = cp437::IsUtf8NotAscii(data) ? cp437::FromUtf8(data) : std::move(data);
    pos_ = 0;
    open_ = true;
    return true;
}

int TextFile::Peek() {
    // The cast keeps byte 255 apart from the -1 that marks the end.
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
}
int TextFile::Get() {
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1;
}

CountedString TextFile::ReadLine(std::size_t maxLength) {
    CountedString line;
    if (!open_) {
        ioResult = NotOpen;
        return line;
    }
    for (;;) {
        int c = Peek();
        // Byte 26 (Ctrl-Z) ends a DOS text. It is not consumed, so every later call stops here too
        // and Eof stays true.
        if (c < 0 || c == 26) break;
        Get();
        if (c == '\r') {
            // CR, LF and CR LF each end one line.
            if (Peek() == '\n') Get();
            break;
        }
        if (c == '\n') break;
        // The rest of a long line is read and dropped: with a limit of 3, "abcdef" gives "abc" and
        // the next call starts on the following line.
        if (line.size() < maxLength) line += static_cast<char>(c);
    }
    return line;
}

bool TextFile::Eof() {
    int c = Peek();
    return c < 0 || c == 26;
}

void TextFile::Close() {
    open_ = false;
    text_.clear();
    pos_ = 0;
}

// ----- names -----

std::string ToFileSystemName(const CountedString& name) {
    return cp437::ToUtf8(name);
}
CountedString FromFileSystemName(const std::string& utf8) {
    return cp437::FromUtf8(utf8);
}

bool EraseFile(const CountedString& name) {
    std::string path = name;
    bool bad;
    StripDrive(path, bad);
    if (bad) return (ioResult = InvalidDrive), false;
    if (::unlink(NativePath(path).c_str()) != 0) return SetFromErrno(), false;
    return true;
}

bool RenameFile(const CountedString& from, const CountedString& to) {
    std::string a = from, b = to;
    bool bad1, bad2;
    StripDrive(a, bad1);
    StripDrive(b, bad2);
    if (bad1 || bad2) return (ioResult = InvalidDrive), false;
    // DOS refuses to rename onto an existing name; so do we.
    struct stat st;
    // lstat looks at the name itself, so a link whose target is gone also blocks the rename.
    if (::lstat(NativePath(b).c_str(), &st) == 0) return (ioResult = 5), false;
    if (::rename(NativePath(a).c_str(), NativePath(b).c_str()) != 0) return SetFromErrno(), false;
    return true;
}

// False for directories; links are followed. A missing file is a plain answer here and leaves
// ioResult alone.
bool FileExists(const CountedString& name) {
    std::string path = name;
    bool bad;
    StripDrive(path, bad);
    struct stat st;
    return !bad && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

CountedString ExpandFileName(const CountedString& name) {
    std::string path = name;
    bool bad;
    bool hadDrive = StripDrive(path, bad);
    // A wrong drive gives the name back unchanged, without an error code.
    if (bad) return name;
    if (path.empty() || (path[0] != '/' && !hadDrive) || (hadDrive && path[0] != '/')) {
        std::string cwd = CurrentDirectory(0);
        // Drops the code of a failed directory query, and with it any older one; the path then
        // starts at the root.
        IoResult();
        if (cwd.empty() || cwd.back() != '/') cwd += '/';
        path = cwd + path;
    }
    // Resolve "." and ".." by their names.
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." at the root is ignored. "/a/./b/../c.txt" becomes "/a/c.txt".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    // A slash at the end survives, and an empty result is the root.
    if (out.empty() || (!path.empty() && path.back() == '/')) out += "/";
    return out.substr(0, MaxCountedLength);
}

SplitName SplitPath(const CountedString& path) {
    SplitName s;
    // Dir keeps its last separator and Ext its dot, so the three parts joined give the path again:
    // "C:DOC.A.TXT" splits into "C:", "DOC.A" and ".TXT". A name whose only dot comes first, such
    // as ".profile", has no extension.
    std::size_t slash = path.find_last_of("/\\:");
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    s.Dir = path.substr(0, nameStart);
    std::string rest = path.substr(nameStart);
    std::size_t dot = rest.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        s.Name = rest;
    } else {
        s.Name = rest.substr(0, dot);
        s.Ext = rest.substr(dot);
    }
    return s;
}

// ----- directory search -----

std::int32_t PackTime(const DateTime& d) {
    // The year has seven bits counted from 1980, hence the limit 2107. Seconds are stored halved,
    // so 59 comes back as 58.
    int year = std::clamp(d.Year, 1980, 2107);
    std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) << 9) | (d.Month << 5) | d.Day);
    std::uint32_t time = static_cast<std::uint32_t>((d.Hour << 11) | (d.Min << 5) | (d.Sec / 2));
    return static_cast<std::int32_t>((date << 16) | time);
}

DateTime UnpackTime(std::int32_t packed) {
    // From 2044 on the top bit is set and the packed value is negative; the unsigned copy makes
    // the shifts bring in zeros.
    std::uint32_t p = static_cast<std::uint32_t>(packed);
    std::uint32_t date = p >> 16, time = p & 0xFFFF;
    return {static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 15),
            static_cast<int>(date & 31),          static_cast<int>(time >> 11),
            static_cast<int>((time >> 5) & 63),   static_cast<int>((time & 31) * 2)};
}

// The directory is read to its end here, so files created or erased between two FindNext calls do
// not change the list.
int FindFirst(const CountedString& mask, Byte attributes, SearchRec& rec) {
    rec.Pending.clear();
    std::string m = mask;
    bool bad;
    StripDrive(m, bad);
    if (bad) return (ioResult = InvalidDrive), 3;
    std::size_t slash = m.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : m.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? m : m.substr(slash + 1);
    if (pattern.empty()) pattern = "*.*";
    std::string nativeDir = NativePath(dir);
    DIR* d = ::opendir(nativeDir.c_str());
    // What is missing here is the directory, so "file not found" (2) becomes "path not found" (3).
    if (!d) return DosError(errno) == 2 ? 3 : DosError(errno);
    char resolved[PATH_MAX];
    // Resolved first, so that the root is recognized however it was written; its ".." entry is
    // then left out.
    bool atRoot = ::realpath(nativeDir.c_str(), resolved) && std::string_view(resolved) == "/";
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == ".." && atRoot) continue;
        // Matching works on the CP437 form, where "?" stands for one character even if it takes
        // several bytes in UTF-8.
        CountedString shown = FromFileSystemName(name);
        if (!WildcardMatch(pattern.c_str(), shown.c_str())) continue;
        struct stat st;
        std::string full = nativeDir + (nativeDir.back() == '/' ? "" : "/") + name;
        // A link without a target is listed with its own data; an entry that vanished meanwhile is
        // skipped.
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
        // Each special bit must have been asked for: a hidden directory needs both flags. The
        // read-only bit never keeps a file out.
        if ((special & ~attributes) != 0) continue;
        rec.Pending.push_back(std::move(r));
    }
    ::closedir(d);
    return FindNext(rec);
}

int FindNext(SearchRec& rec) {
    // 18 is the DOS code for "no more files"; the fields of rec then keep their last values.
    if (rec.Pending.empty()) return 18;
    SearchRec next = std::move(rec.Pending.front());
    rec.Pending.erase(rec.Pending.begin());
    rec.Name = std::move(next.Name);
    rec.Size = next.Size;
    rec.Time = next.Time;
    rec.Attr = next.Attr;
    return 0;
}

// ----- directories and disks -----

CountedString CurrentDirectory(int drive) {
    // 0 is the current drive and 3 is C, the only one there is.
    if (drive != 0 && drive != 3) return (ioResult = InvalidDrive), CountedString{};
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return SetFromErrno(), CountedString{};
    return FromFileSystemName(buf);
}

bool ChangeDirectory(const CountedString& path) {
    std::string p = path;
    bool bad;
    bool hadDrive = StripDrive(p, bad);
    if (bad) return (ioResult = InvalidDrive), false;
    // StripDrive has turned "C:" into "/", so without this return the call would move to the root.
    if (hadDrive && path.size() == 2) return true;  // "C:": the drive we are on
    if (::chdir(NativePath(p).c_str()) != 0) return SetFromErrno(), false;
    return true;
}

std::int64_t FreeDiskSpace(int drive) {
    if (drive != 0 && drive != 3) return -1;
    struct statvfs s;
    if (::statvfs(".", &s) != 0) return -1;
    // f_bavail counts the blocks open to ordinary users. The result is capped: 5 GB free reads as
    // 2147483647, and -1 marks a failure.
    std::int64_t bytes =
        static_cast<std::int64_t>(s.f_bavail) * static_cast<std::int64_t>(s.f_frsize);
    return std::min<std::int64_t>(bytes, INT32_MAX);
}

// ----- programs -----

int ExecuteProgram(const CountedString& path) {
    // Gives 2, 3 or 5 when the checks find no program to start; otherwise the result is whatever
    // RunChild returns.
    std::string p = path;
    bool bad;
    StripDrive(p, bad);
    if (bad || p.empty()) return 3;
    std::string native = NativePath(p);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) {
        // Tell a missing directory from a missing file.
        std::size_t slash = native.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            struct stat dirSt;
            std::string dir = native.substr(0, slash);
            if (::stat(dir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode)) return 3;
        }
        return errno == ENOTDIR ? 3 : 2;
    }
    if (S_ISDIR(st.st_mode)) return 5;
    if (::access(native.c_str(), X_OK) != 0) return 5;
    // A name without a slash is a file in the current directory, not a search of PATH.
    if (native.find('/') == std::string::npos) native = "./" + native;
    return CurrentBackend().RunChild(native);
}

// ----- time and random numbers -----

TimeOfDay GetTimeOfDay() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    ::localtime_r(&ts.tv_sec, &tm);
    // Nanoseconds become hundredths: 987654321 gives 98.
    return {tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 10'000'000)};
}

void Randomize() {
    TimeOfDay t = GetTimeOfDay();
    // Hundredths since midnight mixed with the process number, so that two programs started at the
    // same moment get different sequences.
    RandomSeed(static_cast<std::uint32_t>(((t.Hour * 60 + t.Min) * 60 + t.Sec) * 100 + t.Hund) ^
               static_cast<std::uint32_t>(::getpid()));
}
void RandomSeed(std::uint32_t s) {
    randomGenerator.seed(s);
}
int RandomBelow(int n) {
    // No number is drawn here, so the sequence does not advance; an empty range must not reach the
    // distribution. For n = 6 the results are 0 to 5.
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(randomGenerator);
}
