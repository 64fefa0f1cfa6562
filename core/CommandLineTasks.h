// The files named on the command line: read without a dialog for the editor (--edit) and
// for the tasks that need no screen, an art file into a project file and a project's pages
// out as files of other programs. Without a screen every message goes to stderr, and a
// task's result is the program's exit code (0 done, 1 failed, nothing written).
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

inline constexpr int TaskFailedExitCode = 1;
// The exit code of a refused command line (also where the refusal needs the file read).
inline constexpr int UsageExitCode = 2;

// A project, read as a show started with it reads it, or any other file as art, which
// becomes a new, unsaved project named like it with ".ZOK". The messages are
// notices; false when nothing could be read (or, without a screen, when a question had
// to be answered with Esc: the file did not come in whole).
bool LoadNamedFile(const CountedString& file);

// True when `--export` knows the extension of the output's name: a page format of the
// export table, a format of the show that plays or the PDF (project/ShowExport), or .html
// (the whole show for the browser). The list of them, for the usage and the refusal of any
// other: ".ans .bin .xb .png .gif .webp .cast .mp4 .webm .pdf .html".
bool IsCommandLineExportName(const CountedString& name);
std::string CommandLineExportExtensions();

// Why --import may not write out from art (CP437 names as typed): out does not end in
// .ZOK, is the art file itself, exists and is no project, or exists and its backup's name
// is the art file's. Empty when it may; the reason
// in UTF-8 otherwise, for a refused command line (nothing is written).
std::string ImportOutputRefusal(const CountedString& art, const CountedString& out);

// Names in CP437, as typed.
int ImportArtFile(const CountedString& art, const CountedString& project);
// What --export takes besides the names and the page: for a show that plays (.gif .webp
// .cast .mp4 .webm) --keys, --wait and --max-seconds, for a PDF --pages-per-sheet.
struct ExportRequest {
    bool KeysGiven = false;
    std::string Keys;  // the key characters, blanks taken out
    std::uint64_t WaitMs = 3000;
    std::uint64_t MaxMs = 300'000;
    int PagesPerSheet = 0;
};
// A page format without a page writes one numbered file for each page of the project; one of
// them that would be the project (or art file) itself refuses the command line (exit code
// 2, nothing written). The output's own name is refused before, by the parser.
// links: an HTML show's address names its page (off with --no-links).
int ExportProject(const CountedString& project, const CountedString& output, int page,
                  const ExportRequest& request, bool links = true);
