// presenter: the editor and player of page shows.
#include <cstdio>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/CommandLineTasks.h"
#include "core/Kiosk.h"
#include "core/MainLoop.h"
#include "core/StartUp.h"
#include "platform/Console.h"
#include "platform/Dos.h"
#include "platform/backends/Backends.h"

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Names reach the program in CP437, as the file services expect them.
    const CountedString file = FromFileSystemName(line.File);
    const CountedString output = FromFileSystemName(line.Output);
    switch (line.Mode) {
        case StartMode::Help:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case StartMode::Version:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case StartMode::Refused:
            std::fprintf(stderr, "%s\n", line.Error.c_str());
            return UsageExitCode;
        case StartMode::Import:
            return ImportArtFile(file, output);
        case StartMode::Export:
            return ExportProject(file, output, line.Page, line.Export, !line.NoLinks);
        case StartMode::Show:
        case StartMode::Edit:
            break;
    }
    if (line.Kiosk) {
        // A kiosk starts only with a whole project, and its display offers no way out.
        if (!KioskProjectReadable(file)) return TaskFailedExitCode;
        SetVisitorsOnly(true);
    }
    if (!StartBackend()) return 1;  // it has said why
    InitPresenter();
    StartUp({file, line.Mode == StartMode::Edit, line.Page == 0 ? 1 : line.Page, line.Kiosk,
             line.IdleSeconds});
    MainLoop();
}
