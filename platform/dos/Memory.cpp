/*
 * Caps what the host reports at INT32_MAX, so 3 GiB free reads as 2147483647; an override of 0 or
 * more replaces the memory figure, not the disk's.
 */
#include "platform/dos/Memory.h"

#include <algorithm>
#include <climits>

#include "platform/HostResources.h"

namespace {
std::int64_t freeMemoryOverride = -1;
}  // namespace

void SetFreeMemoryOverride(std::int64_t bytes) {
    freeMemoryOverride = bytes;
}

std::int32_t FreeMemory() {
    std::int64_t bytes = freeMemoryOverride;
    // An unknown (negative) amount becomes 0 here, whereas FreeDiskSpace passes it on as -1.
    if (bytes < 0) bytes = std::max<std::int64_t>(AvailableMemoryBytes(), 0);
    return static_cast<std::int32_t>(std::min<std::int64_t>(bytes, INT32_MAX));
}

std::int64_t FreeDiskSpace(int drive) {
    if (drive != 0 && drive != 3) return -1;
    std::int64_t bytes = AvailableDiskBytes();
    if (bytes < 0) return -1;
    return std::min<std::int64_t>(bytes, INT32_MAX);
}
