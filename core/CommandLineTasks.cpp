#include "core/CommandLineTasks.h"

#include "platform/Dos.h"
#include "project/Export.h"
#include "project/ProjectFile.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

// Reads the file named on the command line the way a show started with it reads it: no
// dialog, and the reason on stderr when it cannot. A question answered there with Esc (a
// read error, say) means the file did not come in whole.
bool LoadNamed(const CountedString& file) {
    InitProgramState();
    SendMessagesToStderr(true);
    State.AutoRun = 1;
    State.ProjectFileName = file;
    const bool loaded = LoadProject(true) && State.AutoRun && DeclinedQuestions() == 0;
    State.AutoRun = 0;
    return loaded;
}

}  // namespace

int ExportProject(const CountedString& project, const CountedString& output, int page) {
    if (!LoadNamed(project)) return TaskFailedExitCode;
    if (!ExportPages(output, page) || DeclinedQuestions() > 0) return TaskFailedExitCode;
    return 0;
}

int ImportArtFile(const CountedString& art, const CountedString& project) {
    if (!LoadNamed(art)) return TaskFailedExitCode;
    SplitName s = SplitPath(project);
    State.ProjectFileName = s.Ext.empty() ? project + ".ZOK" : project;  // as a save names it
    if (!SaveProject(false) || DeclinedQuestions() > 0) return TaskFailedExitCode;
    return 0;
}
