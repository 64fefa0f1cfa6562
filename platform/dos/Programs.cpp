/*
 * Keeps the command line as CP437 and runs a child program by its path. ExecuteProgram checks the
 * path first, to answer with a DOS code for what is wrong, and leaves the run and its result to
 * the backend. The idle limit is merely stored and handed out here.
 */
#include "platform/dos/Programs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/dos/Names.h"

namespace {
std::vector<CountedString> arguments;
std::uint64_t programIdleLimitMs = 0;
}  // namespace

void SetProgramIdleLimit(std::uint64_t ms) {
    programIdleLimitMs = ms;
}
std::uint64_t ProgramIdleLimitMs() {
    return programIdleLimitMs;
}

void SetProgramArguments(int argc, char** argv) {
    arguments.clear();
    for (int i = 0; i < argc; ++i) arguments.push_back(FromFileSystemName(argv[i]));
}
int ParamCount() {
    // The first entry is the program's own name and does not count: argc 3 gives 2, and
    // ParamStr(0) returns that name.
    return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1;
}
CountedString ParamStr(int index) {
    if (index < 0 || index >= static_cast<int>(arguments.size())) return {};
    return arguments[index];  // a file name, whole
}

int ExecuteProgram(const CountedString& path) {
    std::string p = path;
    bool bad;
    StripDrive(p, bad);
    if (bad || p.empty()) return 3;
    std::string native = ToFileSystemName(p);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) {
        // Tell a missing directory from a missing file.
        std::size_t slash = native.find_last_of('/');
        // A bare name has no directory to check, and for "/x" it is the root.
        if (slash != std::string::npos && slash > 0) {
            struct stat dirSt;
            std::string dir = native.substr(0, slash);
            if (::stat(dir.c_str(), &dirSt) != 0 || !S_ISDIR(dirSt.st_mode)) return 3;
        }
        return errno == ENOTDIR ? 3 : 2;
    }
    // Folders usually carry the execute bit, so the access check alone would let one through.
    if (S_ISDIR(st.st_mode)) return 5;
    if (::access(native.c_str(), X_OK) != 0) return 5;
    // A name without a slash is a file in the current directory, not a search of PATH.
    if (native.find('/') == std::string::npos) native = "./" + native;
    return CurrentBackend().RunChild(native);
}
