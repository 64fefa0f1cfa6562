// What both fuzz targets share: a headless console whose every wait ends through Halt, a
// folder of their own, and a file written there.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Console.h"
#include "platform/Dos.h"
#include "platform/HeadlessBackend.h"
#include "state/ProgramState.h"

struct FuzzHalt {};

inline const std::string& FuzzFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/projfuzzXXXXXX";
        std::string made = ::mkdtemp(pattern);
        if (::chdir(made.c_str()) != 0) std::abort();
        return made;
    }();
    return folder;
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
