// presenter: the editor and player of page shows.
#include "core/MainLoop.h"
#include "core/StartUp.h"
#include "platform/Dos.h"
#include "platform/backends/Backends.h"

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
    if (!StartBackend()) return 0;  // it has said why
    InitPresenter();
    StartUp();
    MainLoop();
}
