// The display's title names the project being edited or shown: "NAME.ZOK – presenter".
#pragma once

#include <string>

#include "platform/Types.h"

// The title for a project file name (CP437, with or without its folder).
std::string ProjectTitle(const CountedString& projectFileName);
// Gives the display the title of the project now; cheap when it has not changed.
void ShowProjectTitle();
