#include "platform/HostResources.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

std::int64_t AvailableMemoryBytesFrom(const char* meminfoPath) {
    std::ifstream meminfo(meminfoPath);
    std::string key, unit;
    std::int64_t kb = 0;
    while (meminfo >> key >> kb >> unit)
        if (key == "MemAvailable:") return kb * 1024;
    // Without /proc (a chroot, a container that hides it) the kernel still tells the free
    // and buffer memory; a machine that seemed to have none would refuse every load.
    struct sysinfo info;
    if (::sysinfo(&info) != 0) return -1;
    return (static_cast<std::int64_t>(info.freeram) + static_cast<std::int64_t>(info.bufferram)) *
           static_cast<std::int64_t>(info.mem_unit);
}

std::int64_t AvailableMemoryBytes() {
    return AvailableMemoryBytesFrom("/proc/meminfo");
}

std::int64_t AvailableDiskBytes() {
    struct statvfs s;
    if (::statvfs(".", &s) != 0) return -1;
    return static_cast<std::int64_t>(s.f_bavail) * static_cast<std::int64_t>(s.f_frsize);
}

std::string ProgramFolder() {
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string folder(path, static_cast<std::size_t>(n));
    return folder.substr(0, folder.rfind('/') + 1);
}

std::string FindWebPlayer() {
    namespace fs = std::filesystem;
    const std::string folder = ProgramFolder();
    if (folder.empty()) return {};
    const fs::path bin = fs::path(folder).parent_path();  // the folder without its "/"
    std::error_code ec;
    for (const fs::path& p : {bin / "web" / "presenter.html",
                              bin.parent_path() / "share" / "presenter" / "web" / "presenter.html"})
        if (fs::is_regular_file(p, ec)) return p.string();
    return {};
}
