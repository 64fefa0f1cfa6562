// Replacing a file safely: the one way the programs write a file that takes the place of
// another (a project, its recovery file, an exported file).
//
//   FileReplacement file;
//   if (!file.Begin(target)) ...       // a new file of our own beside the target
//   file.Write(offset, bytes, n) ...   // as often as needed
//   if (!file.Commit(backup)) ...      // in place; backup "" makes none
//   (a FileReplacement that is not committed removes its own file and touches nothing else)
//
// What it promises:
// - It never opens, empties or writes through a name it did not create itself. The new
//   file is made with an exclusive create that follows no link, in the target's folder;
//   whatever already stands at a name it tries (a file, a link, a folder) is left alone and
//   the next name is tried.
// - At every moment, also when the program is killed between two steps, the target's name
//   names a complete file: the previous one until the new one is complete and on the disk,
//   the new one from then on. The new file replaces the name in one rename.
// - The backup is the previous file itself under a second name (a hard link), or a copy of
//   it where the file system has no links; it is made before the rename. A backup that
//   cannot be made does not stop the replacement.
// - The file and then its folder are synced before Commit reports success.
// - What a replacement killed on its way left at the new files' names (a new file or a
//   second name of the backup, regular and ours by owner) is removed by the next
//   replacement of the same name; nothing else there is touched.
// Failures set the last I/O result (platform/Dos.h) and give false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Types.h"

class FileReplacement {
  public:
    FileReplacement() = default;
    ~FileReplacement() { Abandon(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the new, empty file beside target (CP437 name). A target that is a plain file
    // (not a link) gives its permission bits to the new file; one that is read-only is not
    // replaced (IoError::WriteProtected).
    bool Begin(const CountedString& target);
    // Writes n bytes at the byte offset.
    bool Write(std::int64_t offset, const void* data, std::size_t n);
    // Syncs the file, makes the backup (when backup is not empty), renames the file over
    // the target and syncs the folder. Afterwards nothing is open.
    bool Commit(const CountedString& backup);
    // Closes and removes the new file, if it is still ours and not committed.
    void Abandon();
    bool IsOpen() const { return fd_ >= 0; }
    // The name of the new file while it is open (UTF-8), for tests.
    const std::string& TemporaryPath() const { return temporary_; }

  private:
    int fd_ = -1;
    std::string target_;     // UTF-8
    std::string temporary_;  // UTF-8
    std::uint64_t device_ = 0, inode_ = 0;
};

// The steps of a replacement, for tests that end the program between two of them.
enum class ReplacementStep { Created, Synced, BackupMade, Renamed, FolderSynced };
using ReplacementStepHook = void (*)(ReplacementStep);
void SetReplacementStepHook(ReplacementStepHook hook);  // nullptr: none
