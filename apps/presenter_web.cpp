// presenter in the browser: the same program on the web backend, with chatter built in as
// the program that page commands can start inside the page.
#include <emscripten.h>

#include <string>
#include <vector>

#include "chatter/Conversation.h"
#include "core/CommandLine.h"
#include "core/MainLoop.h"
#include "core/StartUp.h"
#include "platform/Dos.h"
#include "platform/LineConsole.h"
#include "platform/web/WebBackend.h"
#include "state/ProgramState.h"

// The page asks before it is left while the project has unsaved work.
extern "C" EMSCRIPTEN_KEEPALIVE int presenter_unsaved() {
    return State.ProjectSaved ? 0 : 1;
}

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
    InstallBackend(MakeWebBackend());
    // The end of the program leaves the page with its last screen: the program sleeps
    // instead of exiting, so nothing of the page is torn down.
    SetHaltHandler([](int) {
        for (;;) emscripten_sleep(3'600'000);
    });
    SetBuiltInProgram("chatter", [] {
        OpenLineConsole();
        InitConversation(WriteLine, RandomBelow);
        RunConversation();
        CloseLineConsole();
    });
    InitPresenter();
    // An exported show names its project, and its first page when the address asks for one
    // (--page N); the editor page names nothing.
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    const CountedString file = FromFileSystemName(line.File);
    StartUp({file, false, line.Page == 0 ? 1 : line.Page});
    // A visitor is never left in the editor: a show that stops (a page without jump data, a
    // jump to a page that does not exist) ends as a jump to page 0 ends it, with the page's
    // last screen that offers to play it again.
    if (!file.empty()) Halt(0);
    MainLoop();
}
