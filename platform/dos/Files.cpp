/*
 * Offers DOS-style file access on top of POSIX descriptors. Names pass through StripDrive and
 * ToFileSystemName before the system sees them. RecordFile works on an open descriptor in units of
 * its record size, while TextFile loads the whole text through a RecordFile and then reads lines
 * from memory. Most calls reset the I/O result first and set it on failure, so a caller must read
 * it before the next call; the questions about a name, such as FileExists, leave it alone.
 */
#include "platform/dos/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Backend.h"
#include "platform/Cp437.h"
#include "platform/WriteAll.h"
#include "platform/dos/IoResult.h"
#include "platform/dos/Names.h"

using namespace IoError;

namespace {
int OpenNative(const CountedString& name, int flags) {
    std::string path = name;
    bool badDrive;
    StripDrive(path, badDrive);
    if (badDrive) {
        SetIoResult(InvalidDrive);
        return -1;
    }
    // Non-blocking, so that a named pipe without a writer cannot hang the program.
    int fd = ::open(ToFileSystemName(path).c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        SetIoResultFromErrno();
        return -1;
    }
    // Only plain files: a directory, a pipe or a device (an endless /dev/zero) is refused.
    struct stat st;
    // Asks the open descriptor, not the name, so the answer holds for the very file that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetIoResult(5);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
}  // namespace

bool RecordFile::Open(const CountedString& name, int recordSize, int flags) {
    ResetIoResult();
    // The old file is closed before the new one is tried; after a failed open the object is
    // closed, not still on the old file.
    Close();
    recordSize_ = recordSize;
    fd_ = OpenNative(name, flags);
    return fd_ >= 0;
}

bool RecordFile::OpenExisting(const CountedString& name, int recordSize) {
    return Open(name, recordSize, O_RDWR);
}

bool RecordFile::OpenForReading(const CountedString& name, int recordSize) {
    return Open(name, recordSize, O_RDONLY);
}

bool RecordFile::Create(const CountedString& name, int recordSize) {
    return Open(name, recordSize, O_RDWR | O_CREAT | O_TRUNC);
}

bool RecordFile::Read(void* record) {
    ResetIoResult();
    std::size_t got = 0;
    // A record cut short by the end of the file gives false, with its first bytes already in the
    // caller's buffer.
    return BlockRead(record, static_cast<std::size_t>(recordSize_), &got);
}

bool RecordFile::Write(const void* record) {
    ResetIoResult();
    if (fd_ < 0) return (SetIoResult(NotOpen)), false;
    // Writes at the current position, the one that Read and Seek move too.
    if (WriteAll(fd_, record, static_cast<std::size_t>(recordSize_))) return true;
    SetIoResultFromErrno();
    return false;
}

bool RecordFile::Seek(std::int64_t record) {
    ResetIoResult();
    if (fd_ < 0) return (SetIoResult(NotOpen)), false;
    // Records count from 0: with 128 bytes each, record 3 starts at byte 384. A place past the end
    // is accepted.
    if (::lseek(fd_, record * recordSize_, SEEK_SET) < 0) return SetIoResultFromErrno(), false;
    return true;
}

bool RecordFile::Eof() {
    ResetIoResult();
    // A closed file counts as ended, so a loop that runs until Eof stops.
    if (fd_ < 0) return (SetIoResult(NotOpen)), true;
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    struct stat st;
    if (pos < 0 || ::fstat(fd_, &st) != 0) return true;
    return pos >= st.st_size;
}

std::int64_t RecordFile::Size() {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    // Whole records only: 300 bytes at 128 each give 2. The record size must not be 0.
    return st.st_size / recordSize_;
}

bool RecordFile::BlockRead(void* buffer, std::size_t n, std::size_t* got) {
    ResetIoResult();
    if (got) *got = 0;
    if (fd_ < 0) return (SetIoResult(NotOpen)), false;
    char* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    // One read may bring less than asked, so it goes on until n bytes are there, the file ends or
    // an error comes.
    while (done < n) {
        ssize_t r = ::read(fd_, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            SetIoResultFromErrno();
            break;
        }
        if (r == 0) {
            // Reaching the end early counts as a fault even when some bytes came; got tells how
            // many.
            SetIoResult(ReadFault);
            break;
        }
        done += static_cast<std::size_t>(r);
    }
    if (got) *got = done;
    return done == n;
}

void RecordFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second Close do nothing, where the number might by then belong to another file.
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
        // 70000 bytes come as 65536 and 4464; a file of exactly 65536 needs a second read that
        // brings none.
        bool full = f.BlockRead(chunk, sizeof chunk, &got);
        data.append(chunk, got);
        if (!full) break;
    }
    SetIoResult(0);  // the short last block is the end of the file, not an error
    // A text written on Linux in UTF-8 is taken as CP437 characters.
    text_ = cp437::IsUtf8NotAscii(data) ? cp437::FromUtf8(data) : std::move(data);
    pos_ = 0;
    open_ = true;
    return true;
}

int TextFile::Peek() {
    // Without the cast, byte 255 could turn into -1 and look like the end.
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
}
int TextFile::Get() {
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1;
}

CountedString TextFile::ReadLine(std::size_t maxLength) {
    ResetIoResult();
    CountedString line;
    if (!open_) {
        SetIoResult(NotOpen);
        return line;
    }
    for (;;) {
        int c = Peek();
        // Character 26 ends the text as in DOS. It is not consumed, so later calls stop here again
        // and return empty lines; Eof tells that from a blank line.
        if (c < 0 || c == 26) break;
        Get();
        if (c == '\r') {
            // Takes CR LF as one line end; a CR or LF alone ends a line too.
            if (Peek() == '\n') Get();
            break;
        }
        if (c == '\n') break;
        // The rest of a longer line is read and dropped: with maxLength 3, "abcdef" gives "abc"
        // and the next call starts on the next line.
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

bool EraseFile(const CountedString& name) {
    ResetIoResult();
    std::string path = name;
    bool bad;
    StripDrive(path, bad);
    if (bad) return (SetIoResult(InvalidDrive)), false;
    // unlink removes a symbolic link itself and leaves its target.
    if (::unlink(ToFileSystemName(path).c_str()) != 0) return SetIoResultFromErrno(), false;
    return true;
}

bool RenameFile(const CountedString& from, const CountedString& to) {
    ResetIoResult();
    std::string a = from, b = to;
    bool bad1, bad2;
    StripDrive(a, bad1);
    StripDrive(b, bad2);
    if (bad1 || bad2) return (SetIoResult(InvalidDrive)), false;
    // DOS refuses to rename onto an existing name; so do we.
    struct stat st;
    // rename would replace an existing target without a word. lstat also finds a link that leads
    // nowhere, and renaming a file to its own name is refused as well.
    if (::lstat(ToFileSystemName(b).c_str(), &st) == 0) return (SetIoResult(5)), false;
    if (::rename(ToFileSystemName(a).c_str(), ToFileSystemName(b).c_str()) != 0)
        return SetIoResultFromErrno(), false;
    return true;
}

bool FileExists(const CountedString& name) {
    std::string path = name;
    bool bad;
    StripDrive(path, bad);
    struct stat st;
    // Follows links, so a link to a plain file exists here, while a folder does not.
    return !bad && ::stat(ToFileSystemName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileKind KindOfFile(const CountedString& name) {
    std::string path = name;
    bool bad;
    StripDrive(path, bad);
    struct stat st;
    // Does not follow links: what FileExists accepts through a link is a Link here. A bad drive or
    // a failed lstat counts as Missing.
    if (bad || ::lstat(ToFileSystemName(path).c_str(), &st) != 0) return FileKind::Missing;
    if (S_ISREG(st.st_mode)) return FileKind::Plain;
    if (S_ISDIR(st.st_mode)) return FileKind::Folder;
    return S_ISLNK(st.st_mode) ? FileKind::Link : FileKind::Other;
}

bool SameFile(const CountedString& a, const CountedString& b) {
    std::string pa = a, pb = b;
    bool badA, badB;
    StripDrive(pa, badA);
    StripDrive(pb, badB);
    struct stat sa, sb;
    // Device and inode together identify a file, so two names joined by a hard or symbolic link
    // are the same; if either cannot be looked at, the answer is false.
    return !badA && !badB && ::stat(ToFileSystemName(pa).c_str(), &sa) == 0 &&
           ::stat(ToFileSystemName(pb).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

void AnnounceSavedFile(const CountedString& name) {
    std::string path = name;
    bool badDrive;
    StripDrive(path, badDrive);
    // The backend gets the file system's form of the name; with a bad drive it hears nothing.
    if (!badDrive) CurrentBackend().FileSaved(ToFileSystemName(path));
}
