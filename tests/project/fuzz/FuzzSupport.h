// What both fuzz targets share: a headless console whose every wait ends through Halt, a
// folder of their own, and a file written there.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Console.h"
#include "platform/Dos.h"
#include "platform/HeadlessBackend.h"
#include "state/ProgramState.h"

struct FuzzHalt {};

// The folder goes with the process, so that runs leave nothing in /tmp.
struct FuzzFolderOwner {
    std::string path;
    FuzzFolderOwner() {
        char pattern[] = "/tmp/projfuzzXXXXXX";
        if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
        path = pattern;
    }
    ~FuzzFolderOwner() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline const std::string& FuzzFolder() {
    static const FuzzFolderOwner folder;
    return folder.path;
}

// A fresh console and project; keys answer every box with Esc.
inline HeadlessBackend& FreshFuzzState() {
    FuzzFolder();
    ResetConsole();
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& ref = *backend;
    InstallBackend(std::move(backend));
    ref.idleLimitMs = 0;
    SetFreeMemoryOverride(1 << 30);
    SetHaltHandler([](int) { throw FuzzHalt{}; });
    InitProgramState();
    return ref;
}

inline void WriteFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(FuzzFolder() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
