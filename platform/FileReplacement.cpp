#include "platform/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/WriteAll.h"
#include "platform/dos/IoResult.h"
#include "platform/dos/Names.h"

namespace {

ReplacementStepHook stepHook = nullptr;
ReplacementFaultHook faultHook = nullptr;

void Step(ReplacementStep s) {
    if (stepHook) stepHook(s);
}

// True when a test makes this step fail (errno set).
bool Faulted(ReplacementStep s, const std::string& target) {
    const int error = faultHook ? faultHook(s, target) : 0;
    if (error != 0) errno = error;
    return error != 0;
}

using IoError::WriteFault;

bool Fail() {
    SetIoResultFromErrno();
    return false;
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The names of the new files beside path begin with a dot and the leaf, cut where the leaf
// is so long that the longest of them (".LEAF.123456789.tmp") would be no file name.
constexpr std::size_t LongestFileName = 255;
constexpr std::size_t NumberRoom = 10, KindRoom = 4;  // ".123456789", ".tmp"
std::string HiddenLeaf(const std::string& path) {
    std::string leaf = "." + LeafOf(path);
    if (leaf.size() > LongestFileName - NumberRoom - KindRoom) {
        std::size_t cut = LongestFileName - NumberRoom - KindRoom;
        while (cut > 1 && (static_cast<unsigned char>(leaf[cut]) & 0xC0) == 0x80) --cut;  // UTF-8
        leaf.resize(cut);
    }
    return leaf;
}

// Names for new files beside path: first the plain hidden name, then ones nobody can guess.
std::string CandidateName(const std::string& path, int attempt, const char* kind) {
    std::string base = FolderOf(path) + "/" + HiddenLeaf(path);
    if (attempt == 0) return base + kind;
    static std::mt19937_64 random{std::random_device{}()};
    return base + "." + std::to_string(random() % 1000000000) + kind;
}

// True when name is one that CandidateName gives for path and kind.
bool IsCandidateName(const std::string& name, const std::string& path, const std::string& kind) {
    const std::string leaf = HiddenLeaf(path);
    if (name.size() < leaf.size() + kind.size() || name.compare(0, leaf.size(), leaf) != 0 ||
        name.compare(name.size() - kind.size(), kind.size(), kind) != 0)
        return false;
    const std::string number = name.substr(leaf.size(), name.size() - leaf.size() - kind.size());
    if (number.empty()) return true;
    if (number.size() < 2 || number.size() > NumberRoom || number[0] != '.') return false;
    for (std::size_t i = 1; i < number.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(number[i]))) return false;
    return true;
}

// What a save killed on its way left beside path: new files of ours (regular, our owner,
// one name, nobody writing them) and second names of the backup. Anything else at such a
// name (a link, a folder, someone else's file) stays.
void RemoveLeftovers(const std::string& path, const char* kind) {
    const std::string folder = FolderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (IsCandidateName(e->d_name, path, kind)) names.push_back(e->d_name);
    ::closedir(dir);
    const bool newFile = std::string(kind) == ".tmp";
    for (const std::string& name : names) {
        const std::string full = folder + "/" + name;
        int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        // A file being written holds its lock; a killed writer's lock went with it.
        bool leftover = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                        (!newFile || (st.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0));
        struct stat now;
        if (leftover && ::lstat(full.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino)
            ::unlink(full.c_str());
        ::close(fd);
    }
}

// The second names that a set killed before its renames left beside path (kind ".old"):
// they name the very file that is still at path, so removing them loses nothing. A kept
// file that differs from the one at path (a set killed after a rename) holds the previous
// version and stays.
void RemoveKeptTwins(const std::string& path) {
    struct stat target;
    if (::lstat(path.c_str(), &target) != 0) return;
    const std::string folder = FolderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (IsCandidateName(e->d_name, path, ".old")) names.push_back(e->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string full = folder + "/" + name;
        struct stat st;
        if (::lstat(full.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino)
            ::unlink(full.c_str());
    }
}

constexpr int Attempts = 100;

// Opens a file that did not exist before at a name beside path; -1 with errno on failure.
int CreateExclusive(const std::string& path, const char* kind, std::string& name) {
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        name = CandidateName(path, attempt, kind);
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);  // ours while it is written: no other save takes it away
            return fd;
        }
        // Something stands there (a file, a link, a folder): never ours, so try another.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAt(int fd, std::int64_t offset, const void* data, std::size_t n) {
    return WriteAll(fd, data, n, offset) || Fail();
}

bool SyncFolder(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail();
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) Fail();
    ::close(fd);
    return ok;
}

// The bytes of in into out from its start; errno on failure.
bool CopyBytes(int in, int out) {
    char buffer[65536];
    for (std::int64_t at = 0;;) {
        ssize_t r = ::read(in, buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r == 0;
        if (!WriteAll(out, buffer, static_cast<std::size_t>(r), at)) return false;
        at += r;
    }
}

// A copy of the file at from under a new name of our own beside to, renamed to to.
bool CopyAsBackup(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::string name;
    int out = CreateExclusive(to, ".tmp", name);
    bool ok = out >= 0 && CopyBytes(in, out);
    ::close(in);
    if (out >= 0) {
        ok = ok && ::fsync(out) == 0;
        ::close(out);
        ok = ok && ::rename(name.c_str(), to.c_str()) == 0;
        if (!ok) ::unlink(name.c_str());
    }
    return ok;
}

// The file systems that have no hard links say so with one of these.
bool NoLinksHere(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == EXDEV || error == ENOSYS;
}

// The previous file under the backup name as well: a second link, a copy where the file
// system has none. The old backup stays until the new one replaces it in one rename.
void MakeBackup(const std::string& target, const std::string& backup) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The backup may already be the previous file (a save killed after making it): a rename
    // onto a second name of the same file would do nothing and leave the new name there.
    struct stat old;
    if (::lstat(backup.c_str(), &old) == 0 && old.st_dev == st.st_dev && old.st_ino == st.st_ino)
        return;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        std::string name = CandidateName(backup, attempt, ".lnk");
        if (::link(target.c_str(), name.c_str()) == 0) {
            if (::rename(name.c_str(), backup.c_str()) != 0) ::unlink(name.c_str());
            return;
        }
        if (errno != EEXIST) break;
    }
    if (NoLinksHere(errno)) CopyAsBackup(target, backup);
}

// Native name of a CP437 path: absolute, without the "C:" of the one drive.
bool NativeName(const CountedString& name, std::string& native) {
    CountedString full = ExpandFileName(name);
    if (full.empty() || full[0] != '/') return SetIoResult(IoError::InvalidDrive), false;
    native = ToFileSystemName(full);
    return true;
}

}  // namespace

void SetReplacementStepHook(ReplacementStepHook hook) {
    stepHook = hook;
}

void SetReplacementFaultHook(ReplacementFaultHook hook) {
    faultHook = hook;
}

bool FileReplacement::Begin(const CountedString& target) {
    ResetIoResult();
    Abandon();
    if (!NativeName(target, target_)) return false;
    if (!LeafOf(target_).size()) return SetIoResult(5), false;
    // A read-only file is not replaced, whoever may write the folder (root too: without
    // write bits a file counts as read-only for everyone).
    struct stat existing;
    if (::lstat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        (::access(target_.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0))
        return SetIoResult(IoError::WriteProtected), false;
    RemoveLeftovers(target_, ".tmp");
    RemoveKeptTwins(target_);
    fd_ = CreateExclusive(target_, ".tmp", temporary_);
    if (fd_ < 0) {
        temporary_.clear();
        return Fail();
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        Fail();
        Abandon();
        return false;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    // The new version is no more open to others than the old one was.
    struct stat old;
    if (::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd_, old.st_mode & 0777);
    Step(ReplacementStep::Created);
    return true;
}

bool FileReplacement::Write(std::int64_t offset, const void* data, std::size_t n) {
    ResetIoResult();
    if (fd_ < 0) return SetIoResult(IoError::NotOpen), false;
    return WriteAt(fd_, offset, data, n);
}

bool FileReplacement::Commit(const CountedString& backup) {
    ResetIoResult();
    if (fd_ < 0) return SetIoResult(IoError::NotOpen), false;
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        Fail();
        Abandon();
        return false;
    }
    Step(ReplacementStep::Synced);
    std::string backupName;
    if (!backup.empty() && NativeName(backup, backupName)) {
        RemoveLeftovers(backupName, ".lnk");
        RemoveLeftovers(backupName, ".tmp");
        MakeBackup(target_, backupName);
        Step(ReplacementStep::BackupMade);
    }
    ResetIoResult();  // a backup that could not be made is not the replacement's failure
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail();
        Abandon();
        return false;
    }
    ::close(fd_);
    fd_ = -1;
    temporary_.clear();
    Step(ReplacementStep::Renamed);
    bool synced = SyncFolder(target_);
    Step(ReplacementStep::FolderSynced);
    return synced;
}

bool FileReplacement::Stage() {
    if (fd_ < 0) return SetIoResult(IoError::NotOpen), false;
    if (Faulted(ReplacementStep::Synced, target_) || (::fsync(fd_) != 0 && errno != EINVAL))
        return Fail();
    Step(ReplacementStep::Synced);
    struct stat previous;
    if (::lstat(target_.c_str(), &previous) != 0) return errno == ENOENT || Fail();
    if (!S_ISREG(previous.st_mode) && !S_ISLNK(previous.st_mode)) {
        errno = S_ISDIR(previous.st_mode) ? EISDIR : EEXIST;  // nothing a rename may take
        return Fail();
    }
    // A second name of the previous file itself; where there are no links, a copy of it (or
    // of the link) made as our own new file, so that the previous one is never moved away.
    std::string name;
    bool kept = false;
    for (int attempt = 0; attempt < Attempts && !kept; ++attempt) {
        name = CandidateName(target_, attempt, ".old");
        kept =
            !Faulted(ReplacementStep::Kept, target_) && ::link(target_.c_str(), name.c_str()) == 0;
        if (!kept && errno != EEXIST) break;
    }
    if (!kept && !NoLinksHere(errno)) return Fail();
    if (!kept && S_ISLNK(previous.st_mode)) {
        std::string text(static_cast<std::size_t>(previous.st_size) + 1, '\0');
        const ssize_t n = ::readlink(target_.c_str(), text.data(), text.size());
        if (n >= 0 && static_cast<std::size_t>(n) >= text.size()) errno = EIO;  // it grew
        if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return Fail();
        text.resize(static_cast<std::size_t>(n));
        for (int attempt = 0; attempt < Attempts && !kept; ++attempt) {
            name = CandidateName(target_, attempt, ".old");
            kept = ::symlink(text.c_str(), name.c_str()) == 0;
            if (!kept && errno != EEXIST) return Fail();
        }
    } else if (!kept) {
        const int in = ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0) return Fail();
        const int out = CreateExclusive(target_, ".old", name);
        kept = out >= 0 && CopyBytes(in, out) && ::fchmod(out, previous.st_mode & 07777) == 0 &&
               ::fsync(out) == 0;
        const int error = errno;
        ::close(in);
        if (out >= 0) {
            ::close(out);
            if (!kept) ::unlink(name.c_str());
        }
        errno = error;
    }
    if (!kept) return Fail();
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return Fail();
    kept_ = name;
    keptDevice_ = st.st_dev;
    keptInode_ = st.st_ino;
    Step(ReplacementStep::Kept);
    return true;
}

bool FileReplacement::Place() {
    if (Faulted(ReplacementStep::Renamed, target_) ||
        ::rename(temporary_.c_str(), target_.c_str()) != 0)
        return Fail();
    ::close(fd_);
    fd_ = -1;
    temporary_.clear();
    placed_ = true;
    Step(ReplacementStep::Renamed);
    return true;
}

bool FileReplacement::PutBack() {
    if (!placed_) {
        Abandon();
        return true;
    }
    if (Faulted(ReplacementStep::PutBack, target_)) return Fail();
    if (!kept_.empty()) {
        if (::rename(kept_.c_str(), target_.c_str()) != 0) return Fail();
        kept_.clear();
    } else {
        // Only the file we made: there was none before it.
        struct stat st;
        if (::lstat(target_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_ &&
            ::unlink(target_.c_str()) != 0)
            return Fail();
    }
    placed_ = false;
    return true;
}

void FileReplacement::DropKept() {
    struct stat st;
    if (!kept_.empty() && ::lstat(kept_.c_str(), &st) == 0 && st.st_dev == keptDevice_ &&
        st.st_ino == keptInode_)
        ::unlink(kept_.c_str());
    kept_.clear();
}

bool CommitTogether(std::span<FileReplacement* const> files, SetCommitFailure& failure) {
    ResetIoResult();
    failure = {};
    const auto syncFolders = [&files](std::size_t& failed) {
        std::vector<std::string> done;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string folder = FolderOf(files[i]->target_);
            if (std::find(done.begin(), done.end(), folder) != done.end()) continue;
            done.push_back(folder);
            const bool faulted = Faulted(ReplacementStep::FolderSynced, files[i]->target_);
            if (faulted) SetIoResultFromErrno();
            if (faulted || !SyncFolder(files[i]->target_)) {
                failed = i;
                return false;
            }
        }
        return true;
    };
    std::size_t failed = files.size();
    for (std::size_t i = 0; i < files.size() && failed == files.size(); ++i)
        if (!files[i]->Stage()) failed = i;
    if (failed < files.size()) {
        failure.Failed = failed;
        failure.Io = IoResult();
        for (FileReplacement* f : files) f->Abandon();
        SetIoResult(failure.Io);
        return false;
    }
    std::size_t placed = 0;
    while (placed < files.size() && files[placed]->Place()) ++placed;
    if (placed < files.size()) failed = placed;
    if (failed == files.size() && syncFolders(failed)) {
        Step(ReplacementStep::FolderSynced);
        for (FileReplacement* f : files) {
            f->DropKept();
            f->placed_ = false;
        }
        return true;
    }
    failure.Failed = failed;
    failure.Io = IoResult();
    // Back the other way, the last placed first; what cannot go back keeps its kept file.
    for (std::size_t i = files.size(); i-- > 0;) {
        FileReplacement& f = *files[i];
        if (f.PutBack()) continue;
        failure.NotPutBack.insert(failure.NotPutBack.begin(), i);
        failure.KeptLeaves.insert(failure.KeptLeaves.begin(),
                                  f.kept_.empty() ? "" : LeafOf(f.kept_));
        f.kept_.clear();
        f.placed_ = false;
    }
    for (FileReplacement* f : files) f->Abandon();
    std::size_t ignored = 0;
    syncFolders(ignored);
    SetIoResult(failure.Io);
    return false;
}

void FileReplacement::Abandon() {
    DropKept();
    placed_ = false;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (temporary_.empty()) return;
    // Only the file we made: someone may have put another in its place meanwhile.
    struct stat st;
    if (::lstat(temporary_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
        ::unlink(temporary_.c_str());
    temporary_.clear();
}
