/*
 * Takes names as the programs write them, handles drive letter, slashes and dots as plain text,
 * and turns to UTF-8 for the system calls. CurrentDirectory and ChangeDirectory clear the I/O
 * result first and set it on failure. ExpandFileName builds on CurrentDirectory and so clears it
 * too, while the state folder functions answer with an empty name or false instead.
 */
#include "platform/dos/Names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/Cp437.h"
#include "platform/dos/IoResult.h"

using namespace IoError;

// "C:" and "c:" name the one tree; another letter names a drive that does not exist.
bool StripDrive(std::string& name, bool& badDrive) {
    badDrive = false;
    // Another drive letter also returns false and leaves the name untouched, so a caller must look
    // at badDrive and not at the result alone.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        if (std::toupper(static_cast<unsigned char>(name[0])) != 'C') {
            badDrive = true;
            return false;
        }
        name.erase(0, 2);
        if (name.empty()) name.assign(1, '/');  // "C:" alone: the root of the one tree
        return true;
    }
    return false;
}

std::string ToFileSystemName(const CountedString& name) {
    return cp437::ToUtf8(name);
}
CountedString FromFileSystemName(const std::string& utf8) {
    return cp437::FromUtf8(utf8);
}

CountedString ExpandFileName(const CountedString& name) {
    std::string path = name;
    bool bad;
    bool hadDrive = StripDrive(path, bad);
    if (bad) return name;
    // Only a leading slash makes a path complete: "C:foo" counts from the current directory just
    // as "foo" does.
    if (path.empty() || (path[0] != '/' && !hadDrive) || (hadDrive && path[0] != '/')) {
        std::string cwd = CurrentDirectory(0);
        ResetIoResult();  // a name is always expanded: no failure of this call
        if (cwd.empty() || cwd.back() != '/') cwd += '/';
        path = cwd + path;
    }
    // Resolve "." and ".." by their names.
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = std::min(path.find('/', at), path.size());
        std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // At the root there is nothing to drop: "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    // A slash at the end survives, so "/a/./b/" gives "/a/b/"; with no parts left the result is
    // "/".
    if (out.empty() || (!path.empty() && path.back() == '/')) out += "/";
    // Never cut: a shorter name would be another file.
    return out;
}

SplitName SplitPath(const CountedString& path) {
    SplitName s;
    std::size_t slash = path.find_last_of("/\\:");
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    s.Dir = path.substr(0, nameStart);
    std::string rest = path.substr(nameStart);
    std::size_t dot = rest.find_last_of('.');
    // A leading dot belongs to the name: ".rc" has no extension, while "a.tar.gz" splits into
    // "a.tar" and ".gz".
    if (dot == std::string::npos || dot == 0) {
        s.Name = rest;
    } else {
        s.Name = rest.substr(0, dot);
        s.Ext = rest.substr(dot);
    }
    return s;
}

CountedString CurrentDirectory(int drive) {
    ResetIoResult();
    if (drive != 0 && drive != 3) return (SetIoResult(InvalidDrive)), CountedString{};
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return SetIoResultFromErrno(), CountedString{};
    return FromFileSystemName(buf);
}

bool ChangeDirectory(const CountedString& path) {
    ResetIoResult();
    std::string p = path;
    bool bad;
    bool hadDrive = StripDrive(p, bad);
    if (bad) return (SetIoResult(InvalidDrive)), false;
    // Tested on the original path: StripDrive has made "/" of "C:", and chdir would move to the
    // root.
    if (hadDrive && path.size() == 2) return true;  // "C:": the drive we are on
    if (::chdir(ToFileSystemName(p).c_str()) != 0) return SetIoResultFromErrno(), false;
    return true;
}

CountedString UserStateDirectory(const CountedString& program) {
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.local/state";
    else
        return {};
    return FromFileSystemName(base) + "/" + program + "/";
}

bool MakeUserStateDirectory(const CountedString& program) {
    const CountedString folder = UserStateDirectory(program);
    if (folder.empty()) return false;
    // Ends in a slash, so the loop, which makes the part before each slash, reaches the last
    // folder too.
    const std::string dir = ToFileSystemName(folder);
    // Each missing folder on the way, for the user alone: the state is nobody else's.
    for (std::size_t at = 1; at < dir.size(); ++at)
        if (dir[at] == '/' && ::mkdir(dir.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    // EEXIST also comes when a plain file has the name, so stat must confirm a folder.
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
