// The parts of presenter that pull large libraries are modules beside the program, opened
// when they are first needed: the window (SDL and all it pulls: X11, Wayland, the audio
// servers), the speaker (SDL's audio) and the terminal's pictures (libchafa and glib). A
// show in a terminal maps only what the terminal needs. A module is looked for beside the
// program (the build folder), then where the installation puts modules.
#pragma once

#include <string>
#include <string_view>

// The entry of a module by its name, such as "PresenterMakeSpeaker" in "presenter-sound.so";
// nullptr with the reason in why when the module or the entry cannot be had. A module
// stays loaded until the program ends.
void* ModuleEntry(std::string_view module, const char* entry, std::string& why);

// Whether the module's file is there to be opened (a package may leave a module out, which
// a reason for the user should name rather than the folders searched).
bool ModuleInstalled(std::string_view module);

template <class Function>
Function* ModuleFunction(std::string_view module, const char* entry, std::string& why) {
    return reinterpret_cast<Function*>(ModuleEntry(module, entry, why));
}
