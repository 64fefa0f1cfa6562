// The command line of presenter, read before any display is opened: options begin with
// "--" (and "-h"), every other argument is the project, and "--" ends the options so that
// a project may be called "-x".
#pragma once

#include <string>
#include <vector>

#include "core/CommandLineTasks.h"

enum class StartMode {
    Show,     // the project as a show, or the editor with a new project when none is named
    Edit,     // a project or an art file in the editor
    Import,   // an art file into a project file, without a screen
    Export,   // pages into files of other programs, without a screen
    Help,     // the usage on stdout
    Version,  // name and version on stdout
    Refused,  // a wrong command line: Error says why
};

struct CommandLine {
    StartMode Mode = StartMode::Show;
    std::string File;      // Show: the project (empty: none); Edit, Import: the file to read;
                           // Export: the project
    std::string Output;    // Import: the project file to write; Export: the name of the output
    int Page = 0;          // --page N; 0 when not given
    bool Kiosk = false;    // --kiosk: the show for visitors (never the editor, no key ends it)
    int IdleSeconds = 0;   // --idle S with --kiosk: a page without timer waits S seconds; 0: none
    bool NoLinks = false;  // --no-links: an HTML show whose address names no page
    ExportRequest Export;  // --keys, --wait, --max-seconds, --pages-per-sheet
    std::string Error;     // Refused: one line for stderr that names the fault (UTF-8)
};

// The arguments after the program's name, as the system gives them (UTF-8).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The longest --idle: a day.
inline constexpr int MaxIdleSeconds = 86400;

// The texts of --help and --version (UTF-8, with their line ends).
std::string UsageText();
std::string VersionText();
