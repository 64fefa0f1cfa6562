// Reads one readable page source of the demo (its text layer, its paint layer, its jump
// data and its page command) into a page record.
#pragma once

#include <filesystem>
#include <string>

#include "state/ProgramState.h"

// Values that the sources name by placeholders, already in CP437: {picture} and {chatter}
// in a page command become the paths of the picture and of the chatter program.
struct PagePlaceholders {
    std::string PicturePath;
    std::string ChatterPath;
};

// Fills page from the source file and gives its page command as written into row 1 (empty
// when it has none); false with a message in error (file name and line) when the source
// is not well formed.
bool ReadPageSource(const std::filesystem::path& file, const PagePlaceholders& values,
                    PageRecord& page, std::string& command, std::string& error);
