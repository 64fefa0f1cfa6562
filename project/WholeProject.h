// A project file read whole and checked, without a window: the check before a kiosk
// starts, and the new version of its file that a running show takes at a page change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "state/ProgramState.h"

using PageList = std::vector<std::unique_ptr<PageRecord>>;

// The pages of the file; false with the reason (German, UTF-8) when the file is no complete
// project: it cannot be read, is empty, ends inside a record, has more than 125 pages, or
// a record lacks its mark or holds longer jump data than a page can.
bool ReadWholeProject(const CountedString& name, PageList& pages, std::string& why);

// The pages replace the project's (the name stays, nothing is unsaved); page 1 is current.
void TakeWholeProject(PageList pages);
