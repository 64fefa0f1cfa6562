// Pages out as files that other programs open, the format chosen by the extension of the
// output's name (any case). One command for the command line and the editor's menu.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/Types.h"

struct PageRecord;

// One format: the extension (with its dot, lower case) and the bytes of a page's file.
// A new format is one more row of the table in Export.cpp.
struct ExportFormat {
    std::string_view Extension;
    // False after a message when the file cannot be made (a picture page's picture, say).
    bool (*Write)(const PageRecord& page, std::string_view title, std::vector<Byte>& out);
};
std::span<const ExportFormat> ExportFormats();
// The format of a file name by its extension; nullptr for one that is not in the table.
const ExportFormat* FindExportFormat(const CountedString& name);

// The name of page n's file when every page is written: "-001", "-002", ... before the
// extension (BILD.png gives BILD-001.png).
CountedString NumberedName(const CountedString& name, int page);
// The files an export of page `page` to `name` writes: exactly `name`, or with page 0 the
// numbered name of each of pageCount pages.
std::vector<CountedString> ExportedFileNames(const CountedString& name, int page, int pageCount);

// Writes page `page` (1..PageCount) of the project to exactly `name`, or with page 0
// every page to its numbered name. A file either is complete or is not there: every file
// is written beside its name first and takes the name only when all of them are complete.
// The SAUCE title of art files is the project's name. False after a message.
bool ExportPages(const CountedString& name, int page);
