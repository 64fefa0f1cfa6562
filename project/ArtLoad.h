// Art files (ANSI art, BIN, XBin) as pages of a project: read from disk, taken into the
// page table, and the name a project made from one gets.
#pragma once

#include <string>
#include <vector>

#include "formats/ArtFiles.h"
#include "platform/Types.h"

struct PageRecord;

// Reads the file and cuts the art into pages. False when it cannot be read or is no art
// (known by its content before its name); `error` then holds the message for the user:
// why it could not be read (CannotReadMessage), that it is too large, or "Datei: NAME ist
// kein Projekt.".
bool ReadArtFile(const CountedString& path, ArtPages& art, CountedString& error);

// The project an art file becomes: the file's name with the extension ".ZOK" (".ZOK" added
// when the file itself is named so), so that saving never writes over the art.
CountedString ArtProjectName(const CountedString& artPath);

// A page record of art: page number n, page attribute 7, no jump data.
void MakeArtPage(const ScreenImage& screen, int n, PageRecord& page);

// Appends one page of art after the last page (page attribute 7, no jump data). False
// when the project already holds MaxPages pages.
bool AppendArtPage(const ScreenImage& screen);

// For `--edit` and `--import`: the art file at `path` becomes the whole project, without a
// screen and without a question: its pages replace the pages in the table, CurrentPage and
// the cursor are 1, ProjectFileName is ArtProjectName of the expanded path and ProjectSaved
// is false (nothing is written until the user saves). Nothing is shown: `messages` gets the
// notices for the user (a cut width, blinking backgrounds, ...), to be shown by the caller
// (a message box in the editor, stderr on the command line). False, with the project
// untouched and the one reason in `messages`, when the file cannot be read or is no art.
bool LoadArtAsProject(const CountedString& path, std::vector<std::string>& messages);
