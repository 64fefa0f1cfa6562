// A show as one HTML file that plays in any current browser, offline and with nothing
// beside it: the browser build of the program (the player) with the project, the pictures
// of its pages and the programs the page can run inside it, started on page 1 as the
// program does with a project on its command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/HostResources.h"  // FindWebPlayer
#include "platform/Types.h"

// A name that an export writes as a show for the browser (.html, .htm in any case).
bool IsHtmlName(std::string_view name);

struct HtmlExportOptions {
    // The address names the page shown (#page=N) and a visitor's #page=N starts there; off
    // for kiosks, whose address nobody should bookmark.
    bool Links = true;
};

struct HtmlExportResult {
    std::string error;  // why nothing was written (German, for stderr)
    // Pages whose command cannot work in the browser, or on which a visitor would be stuck.
    std::vector<std::string> warnings;
};

// Writes htmlName (CP437) from the project (or art file) named as on the command line (CP437,
// resolved against the current folder as the program resolves it) and the player file. Inside the
// page the project and the files of its page commands stand in a folder of the show's
// own, so the file names no folder of the author's. The page is titled with the project's
// name and described by its first page. Nothing is left behind when it fails.
bool ExportShowHtml(const CountedString& projectName, const CountedString& htmlName,
                    const std::string& playerPath, const HtmlExportOptions& options,
                    HtmlExportResult& result);
// The same from the bytes of a project (the editor's pages), its files resolved as the
// project named projectName resolves them.
bool ExportShowHtmlOf(const std::string& project, const CountedString& projectName,
                      const CountedString& htmlName, const std::string& playerPath,
                      const HtmlExportOptions& options, HtmlExportResult& result);
