#include "core/Kiosk.h"

#include "platform/Console.h"
#include "platform/Dos.h"
#include "platform/StderrLine.h"
#include "platform/dos/FileWatch.h"
#include "project/WholeProject.h"
#include "runner/Show.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

FileWatch watch;
CountedString watched;

// At a page change: a replaced project file comes in when it reads whole; otherwise the
// show goes on with the pages it has, and the operator reads why.
bool TakeNewProject() {
    if (!watch.Replaced()) return false;
    PageList pages;
    std::string why;
    if (!ReadWholeProject(watched, pages, why)) {
        TellOperator("neue Fassung nicht übernommen: " + why +
                     "; der Ablauf geht mit der bisherigen weiter");
        return false;
    }
    TakeWholeProject(std::move(pages));
    return true;
}

}  // namespace

bool KioskProjectReadable(const CountedString& file) {
    PageList pages;
    std::string why;
    if (ReadWholeProject(file, pages, why)) return true;
    WriteStderrLine(why);
    return false;
}

void SetUpKiosk(const CountedString& file, int idleSeconds) {
    SetVisitorsOnly(true);
    CloseMessagesAfter(KioskMessageMs);
    SetEmergencyHandler(nullptr);  // nothing can be edited, nothing is kept
    watched = file;
    watch.Watch(file);
    const std::uint64_t idleMs = static_cast<std::uint64_t>(idleSeconds) * 1000;
    SetKioskRules({true, idleMs, TakeNewProject});
    SetProgramIdleLimit(idleMs);  // a page's program that nobody types at is ended too
}
