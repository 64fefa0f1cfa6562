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
//   replacement of the same name; nothing else there is touched. So is a second name that
//   a set killed before its renames kept of the file still at that name.
// A set of files (the pages of one export) takes its names together: CommitTogether puts
// every new file in place or leaves every name as it was.
// Failures set the last I/O result (platform/Dos.h) and give false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Types.h"

struct SetCommitFailure;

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
    friend bool CommitTogether(std::span<FileReplacement* const> files, SetCommitFailure& failure);
    // The steps of a set: synced, with the previous file kept under a second name beside
    // it; in place; and back out of place again.
    bool Stage();
    bool Place();
    bool PutBack();
    void DropKept();

    int fd_ = -1;
    bool placed_ = false;    // renamed over the target, the set not yet complete
    std::string target_;     // UTF-8
    std::string temporary_;  // UTF-8
    std::string kept_;       // UTF-8: the previous file's second name while the set is placed
    std::uint64_t device_ = 0, inode_ = 0;
    std::uint64_t keptDevice_ = 0, keptInode_ = 0;
};

// Why a set could not take its names, and what could not be put back.
struct SetCommitFailure {
    std::size_t Failed = 0;  // the file whose step failed
    int Io = 0;              // the I/O result of that step
    // Files whose new version stayed at their name because the way back failed too, and for
    // each the name (UTF-8, leaf) under which its previous file stays ("" where none was).
    std::vector<std::size_t> NotPutBack;
    std::vector<std::string> KeptLeaves;
};

// Puts every file of the set in place, all or none. First every file is synced and every
// file it replaces is kept under a second name beside it (a hard link; a copy where the
// file system has no links), with no name changed yet; then each file is renamed over its
// target and the folders are synced. When a step fails, the files already renamed are put
// back: the kept file renamed over the new one, a new file where there was none removed.
// Only then are the kept names removed. False with the failure (the last I/O result is
// that of the failed step); the files are closed either way. A program killed halfway
// leaves the kept files under their second names (".NAME.old").
bool CommitTogether(std::span<FileReplacement* const> files, SetCommitFailure& failure);

// The steps of a replacement, for tests that end the program between two of them. Kept and
// PutBack are steps of a set only.
enum class ReplacementStep { Created, Synced, Kept, BackupMade, Renamed, FolderSynced, PutBack };
using ReplacementStepHook = void (*)(ReplacementStep);
void SetReplacementStepHook(ReplacementStepHook hook);  // nullptr: none
// For tests that make a step of a set fail as a disk seldom does: called before the step
// (Synced, Kept, Renamed, FolderSynced, PutBack) with the target's name (UTF-8); a value
// other than 0 is the errno the step then fails with.
using ReplacementFaultHook = int (*)(ReplacementStep, const std::string& target);
void SetReplacementFaultHook(ReplacementFaultHook hook);  // nullptr: none
