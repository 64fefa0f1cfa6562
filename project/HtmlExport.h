// A show as one HTML file that plays in any current browser, offline and with nothing
// beside it: the browser build of the program (the player) with the project, the pictures
// of its pages and the programs the page can run inside it, started on page 1 as the
// program does with a project on its command line.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

// Where the player is: beside the running program in the build tree (web/presenter.html),
// or in the installed share folder (../share/presenter/web/presenter.html). Empty when
// neither exists.
std::string FindWebPlayer();

struct HtmlExportResult {
    std::string error;                  // why nothing was written (German, for stderr)
    std::vector<std::string> warnings;  // pages whose command cannot work in the browser
};

// Writes htmlName (CP437) from the project named as on the command line (CP437, resolved
// against the current folder as the program resolves it) and the player file. Inside the
// page the project and the files of its page commands stand in a folder of the show's
// own, so the file names no folder of the author's. Nothing is left behind when it fails.
bool ExportShowHtml(const CountedString& projectName, const CountedString& htmlName,
                    const std::string& playerPath, HtmlExportResult& result);
