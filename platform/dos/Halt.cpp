#include "platform/dos/Halt.h"

#include <cstdlib>

#include "platform/Backend.h"
#include "platform/Timer.h"

namespace {
std::function<void(int)> haltHandler;
}  // namespace

void SetHaltHandler(std::function<void(int)> handler) {
    haltHandler = std::move(handler);
}

void Halt(int exitCode) {
    CurrentBackend().SetTone(0);
    SetTimerVector(nullptr);
    StopTickThread();
    ShutdownBackend();
    if (haltHandler) haltHandler(exitCode);
    std::exit(exitCode);
}
