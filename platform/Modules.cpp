/*
 * Loads shared libraries when they are first asked for and looks up functions in them by name.
 * ModuleEntry first tries the table of handles already open and searches the two folders only on a
 * miss, while the entry itself is looked up anew on each call. Both public functions hold the same
 * mutex throughout, so a slow load makes other callers wait.
 */
#include "platform/Modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/HostResources.h"

namespace {

// Where the module's file is: beside the program, else where the installation puts modules;
// empty when it is in neither place.
std::string ModuleFile(std::string_view module) {
    const std::string folder = ProgramFolder();
    // The file name is joined on without a separator, so the program's folder has to end in a
    // slash.
    for (const std::string& place : {folder, folder + PRESENTER_MODULE_DIR "/"})
        if (::access((place + std::string(module)).c_str(), R_OK) == 0)
            return place + std::string(module);
    return "";
}

std::mutex modulesLock;  // the speaker's module may be wanted from the tick thread
std::map<std::string, void*, std::less<>> opened;

}  // namespace

void* ModuleEntry(std::string_view module, const char* entry, std::string& why) {
    std::lock_guard<std::mutex> guard(modulesLock);
    auto known = opened.find(module);
    void* handle = known != opened.end() ? known->second : nullptr;
    if (!handle) {
        const std::string file = ModuleFile(module);
        if (file.empty()) {
            const std::string folder = ProgramFolder();
            why = std::string(module) + " fehlt (weder in " + folder + " noch in " + folder +
                  PRESENTER_MODULE_DIR ")";
            return nullptr;
        }
        handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            why = error ? error : file + " lässt sich nicht laden";
            return nullptr;
        }
        // Only a successful load is recorded: after a failure the next call searches and tries
        // again.
        opened.emplace(std::string(module), handle);
    }
    void* found = ::dlsym(handle, entry);
    if (!found) why = std::string(module) + ": " + entry + " fehlt";
    return found;
}

bool ModuleInstalled(std::string_view module) {
    std::lock_guard<std::mutex> guard(modulesLock);
    return opened.find(module) != opened.end() || !ModuleFile(module).empty();
}
