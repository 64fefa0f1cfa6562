#include "platform/terminal/InputSilence.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

std::int64_t WallClockMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::uint64_t MsWithoutTerminalInput(int fd, std::int64_t sinceMs) {
    std::int64_t last = sinceMs;
    struct stat st {};
    if (fstat(fd, &st) == 0) {
        // Reads later in the 8 s span of the noted one leave the note as it is.
        std::int64_t spanEnd =
            (static_cast<std::int64_t>(st.st_atim.tv_sec) & ~std::int64_t{7}) + 8;
        last = std::max(last, spanEnd * 1000);
    }
    std::int64_t now = WallClockMs();
    return now > last ? static_cast<std::uint64_t>(now - last) : 0;
}
