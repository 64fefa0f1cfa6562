#include "platform/dos/Memory.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>

namespace {
std::int64_t freeMemoryOverride = -1;
}  // namespace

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
        while (meminfo >> key >> kb >> unit)
            if (key == "MemAvailable:") {
                bytes = kb * 1024;
                break;
            }
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(bytes, INT32_MAX));
}

std::int64_t FreeDiskSpace(int drive) {
    if (drive != 0 && drive != 3) return -1;
    struct statvfs s;
    if (::statvfs(".", &s) != 0) return -1;
    std::int64_t bytes =
        static_cast<std::int64_t>(s.f_bavail) * static_cast<std::int64_t>(s.f_frsize);
    return std::min<std::int64_t>(bytes, INT32_MAX);
}
