// The show out as files that play: an animated GIF or WebP, an asciicast recording, an MP4
// or WebM video with the melody; and the pages as one PDF with their text. The format is
// chosen by the extension of the name (any case), as for the other exports.
#pragma once

#include <functional>
#include <string>

#include "platform/Types.h"
#include "project/ShowRecording.h"

struct ShowExportOptions {
    ShowPlayOptions Play;   // the show's start page (--page), key path, wait and length
    int Page = 0;           // PDF: only this page (0: every page)
    int PagesPerSheet = 0;  // PDF: that many pages on an A4 sheet (0: one page a PDF page)
    // Told now and then how far the export is (UTF-8, one line); nullptr: nobody asks.
    std::function<void(const std::string&)> Progress;
};

// The extensions, with their dot, lower case: .gif .webp .cast .mp4 .webm .pdf
const std::vector<std::string>& ShowExportExtensions();
// The name's extension is one of them; Plays: one that plays the show (all but .pdf).
bool IsShowExportName(const CountedString& name);
bool ShowExportPlays(const CountedString& name);

// Plays the project in State (or, for a PDF, draws its pages) and writes the file `name`,
// whole or not at all. Then the show's own messages, every note on what the file cannot
// hold as the show plays it, and the line that says why the show ended are told as notices
// (on the command line on stderr). False when nothing was written.
bool ExportShow(const CountedString& name, const ShowExportOptions& options);
