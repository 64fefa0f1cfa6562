// The DOS services on Linux: parameters and exit, free memory, record and text files with
// the last I/O result, names and directories, directory search, disk space, program
// execution, the timer vector, time of day and random numbers. Every name the programs
// pass or get is CP437; the conversion to the file system's UTF-8 happens in here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

// Parameters and exit.
void SetProgramArguments(int argc, char** argv);
int ParamCount();
CountedString ParamStr(int index);  // 1-based; CP437
[[noreturn]] void Halt(int exitCode);
// Tests replace what Halt does after the display is restored (the default exits).
void SetHaltHandler(std::function<void(int)> handler);

// Free memory in bytes, clamped to the 32-bit signed range. Tests may fix the value.
std::int32_t FreeMemory();
void SetFreeMemoryOverride(std::int64_t bytes);  // negative: the real value again

// The last I/O result: 0 or an error code; reading it resets it to 0.
int IoResult();
void SetIoResult(int code);  // for the services themselves

// A file of fixed-size records (a record size of 1 makes it a file of bytes).
class RecordFile {
  public:
    RecordFile() = default;
    ~RecordFile() { Close(); }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    bool OpenExisting(const CountedString& name, int recordSize);  // read and write
    bool OpenForReading(const CountedString& name, int recordSize);
    bool Create(const CountedString& name, int recordSize);  // create or truncate
    bool Read(void* record);                                 // one whole record or an I/O error
    bool Write(const void* record);
    bool Flush();                    // everything written reaches the disk, or an I/O error
    bool Seek(std::int64_t record);  // by record number from 0
    bool Eof();
    std::int64_t Size();  // in records
    // Reads up to n bytes; *got (when given) tells how many; fewer than n is an I/O error.
    bool BlockRead(void* buffer, std::size_t n, std::size_t* got = nullptr);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
    int recordSize_ = 1;
};

// A text file read line by line (a file in UTF-8 that is not plain ASCII is converted to
// CP437 as it is opened): a line ends at CR (a following LF skipped), at a lone LF,
// before character 26, or at the physical end. A longer line than maxLength is cut and its
// rest skipped. Eof is true at the physical end and in front of character 26.
class TextFile {
  public:
    TextFile() = default;
    ~TextFile() { Close(); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool OpenForReading(const CountedString& name);
    CountedString ReadLine(std::size_t maxLength = MaxCountedLength);
    bool Eof();
    void Close();
    bool IsOpen() const { return open_; }

  private:
    int Peek();
    int Get();
    std::string text_;  // the whole file, already CP437
    std::size_t pos_ = 0;
    bool open_ = false;
};

bool EraseFile(const CountedString& name);
bool RenameFile(const CountedString& from, const CountedString& to);
bool FileExists(const CountedString& name);

// Names: absolute, "." and ".." resolved, case kept; "C:" (any case) stands for the root.
CountedString ExpandFileName(const CountedString& name);
struct SplitName {
    CountedString Dir;  // with trailing "/"
    CountedString Name;
    CountedString Ext;  // with its dot, or empty
};
SplitName SplitPath(const CountedString& path);

// Directory search.
inline constexpr Byte AttrReadOnly = 0x01, AttrHidden = 0x02, AttrSystem = 0x04, AttrVolume = 0x08,
                      AttrDirectory = 0x10, AttrArchive = 0x20, AttrAnyFile = 0x3F;
struct SearchRec {
    CountedString Name;
    std::int64_t Size = 0;
    std::int32_t Time = 0;  // packed DOS date and time
    Byte Attr = 0;
    // The listing being walked.
    std::vector<SearchRec> Pending;
};
// Returns 0 when an entry was found, 18 when none is (left). The mask is a DOS wildcard
// pattern (*, ?) after a directory part; entries are matched case-sensitively.
int FindFirst(const CountedString& mask, Byte attributes, SearchRec& rec);
int FindNext(SearchRec& rec);

struct DateTime {
    int Year, Month, Day, Hour, Min, Sec;
};
DateTime UnpackTime(std::int32_t packed);
std::int32_t PackTime(const DateTime& dt);

// Directories: drive 0 = current, 3 = C:. Other drives do not exist.
CountedString CurrentDirectory(int drive = 0);    // I/O result set when it fails
bool ChangeDirectory(const CountedString& path);  // "C:" changes the drive (always C)
std::int64_t FreeDiskSpace(int drive = 0);        // bytes clamped to 32 bits; -1: no drive

// Runs a program from its path alone, never through a shell: 0 ran, 2 file not found,
// 3 directory not found, 5 not allowed, 8 out of memory, 11 not a program.
int ExecuteProgram(const CountedString& path);

// Timer tick, about 18.2 times a second (1193181 / 65536 Hz). A handler chains to the one
// it replaced by calling it. Setting the vector waits until a running tick has finished.
using TickHandler = void (*)();
TickHandler GetTimerVector();
void SetTimerVector(TickHandler handler);
inline constexpr double TicksPerSecond = 1193181.0 / 65536.0;

struct TimeOfDay {
    int Hour, Min, Sec, Hund;
};
TimeOfDay GetTimeOfDay();
void Randomize();                  // seeds from the time of day
void RandomSeed(std::uint32_t s);  // fixed seed (tests)
int RandomBelow(int n);            // uniform in 0..n-1

// File names on disk are UTF-8; the programs see CP437.
std::string ToFileSystemName(const CountedString& cp437Name);
CountedString FromFileSystemName(const std::string& utf8Name);
