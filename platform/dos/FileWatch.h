// Notice of a file replaced while the program runs: renamed over (as cp to a temporary
// name, rsync and scp do) or written anew in place and closed. The kernel's notification
// (inotify) on the file's folder tells it; where that cannot be had (the browser, the
// user's limit of watches reached), the file's identity, size and time are compared.
// Nothing runs in the background: the owner looks when it can take a new version.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

#include "platform/Types.h"

class FileWatch {
  public:
    FileWatch() = default;
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Starts watching the file (CP437 name) as it is now; false when it cannot be looked at.
    // ByLooking: without the kernel's notification, as where it cannot be had.
    enum Way { ByNotification, ByLooking };
    bool Watch(const CountedString& name, Way way = ByNotification);
    // True once for each replacement since the last look (a version in the writing counts
    // when its writer has closed it).
    bool Replaced();
    bool UsesNotification() const { return notify_ >= 0; }

  private:
    struct Identity {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        timespec mtime{};
        bool operator==(const Identity& o) const {
            return dev == o.dev && ino == o.ino && size == o.size &&
                   mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
        }
    };
    bool Look(Identity& id) const;
    std::string path_, name_;  // the file in the file system's form, and its last part
    int notify_ = -1;
    Identity seen_;
};
