/*
 * Makes the display title from the project's file name, which stays CP437 until its folder is cut
 * off.
 */
#include "core/WindowTitle.h"

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "state/ProgramState.h"

std::string ProjectTitle(const CountedString& projectFileName) {
    std::string_view name = projectFileName;
    // Either kind of slash ends the folder.
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    return cp437::ToUtf8(name) + " – presenter";
}

void ShowProjectTitle() {
    SetDisplayTitle(ProjectTitle(State.ProjectFileName));
}
