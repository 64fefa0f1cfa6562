// The tasks of the command line that need no screen: an art file into a project file, and
// a project's pages out as files of other programs. Every message goes to stderr; the
// result is the program's exit code (0 done, 1 failed, nothing written).
#pragma once

#include "platform/Types.h"

inline constexpr int TaskFailedExitCode = 1;

// Names in CP437, as typed.
int ImportArtFile(const CountedString& art, const CountedString& project);
int ExportProject(const CountedString& project, const CountedString& output, int page);
