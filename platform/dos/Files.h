// Files: fixed-size records or bytes, text read line by line, erasing and renaming. A
// failure sets the I/O result (platform/dos/IoResult.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Types.h"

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
    bool Seek(std::int64_t record);  // by record number from 0
    bool Eof();
    std::int64_t Size();  // in records
    // Reads up to n bytes; *got (when given) tells how many; fewer than n is an I/O error.
    bool BlockRead(void* buffer, std::size_t n, std::size_t* got = nullptr);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

  private:
    bool Open(const CountedString& name, int recordSize, int flags);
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
// What stands at a name, the name itself (a link is not followed).
enum class FileKind { Missing, Plain, Folder, Link, Other };
FileKind KindOfFile(const CountedString& name);
// True when both names exist and name the same file (through links and second names too).
bool SameFile(const CountedString& a, const CountedString& b);
// A file of the user's has been saved whole: a project or an exported page (a browser
// offers it as a download).
void AnnounceSavedFile(const CountedString& name);
