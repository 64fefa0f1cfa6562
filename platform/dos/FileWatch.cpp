/*
 * Tells the owner about a new version of one file when asked. Watch notes the file's state and
 * tries to open a notification; Replaced then either drains the waiting events or, with notify_ at
 * -1, compares a fresh state with the noted one.
 */
#include "platform/dos/FileWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/dos/Names.h"

#ifndef __EMSCRIPTEN__
#include <sys/inotify.h>
#endif

namespace {

// The kernel's notification of files closed after writing and renamed into the folder; -1
// where there is none (the browser has no kernel to ask).
int WatchFolder(const std::string& folder) {
#ifdef __EMSCRIPTEN__
    (void)folder;
    return -1;
#else
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder is watched because a rename puts a new file under the name, while a watch on the
    // old file would stay with the old one.
    if (fd >= 0 && ::inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
#endif
}

}  // namespace

FileWatch::~FileWatch() {
    if (notify_ >= 0) ::close(notify_);
}

bool FileWatch::Look(Identity& id) const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return false;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    return true;
}

bool FileWatch::Watch(const CountedString& name, Way way) {
    if (notify_ >= 0) ::close(notify_);
    notify_ = -1;
    path_ = ToFileSystemName(ExpandFileName(name));
    std::size_t slash = path_.rfind('/');
    name_ = path_.substr(slash + 1);
    // If the very first Watch fails, seen_ keeps size -1, so the file's later appearance counts as
    // a replacement.
    if (!Look(seen_)) return false;
    std::string folder = slash == 0 ? "/" : path_.substr(0, slash);
    if (way == ByNotification) notify_ = WatchFolder(folder);
    return true;
}

bool FileWatch::Replaced() {
    if (notify_ < 0) {
        Identity now;
        // A file missing for the moment is no replacement; seen_ stays, and its return is compared
        // with that.
        if (path_.empty() || !Look(now) || now == seen_) return false;
        seen_ = now;
        return true;
    }
    bool replaced = false;
#ifndef __EMSCRIPTEN__
    alignas(inotify_event) char buffer[4096];
    // Reads until the non-blocking descriptor has nothing left, so several events give one true.
    for (;;) {
        ssize_t n = ::read(notify_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0 && std::strcmp(e->name, name_.c_str()) == 0) replaced = true;
            // len includes the zero bytes that pad the name, so this lands on the next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
#endif
    return replaced;
}
