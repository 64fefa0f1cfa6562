#include "platform/dos/Halt.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Backend.h"
#include "platform/StderrLine.h"
#include "platform/SystemLog.h"
#include "platform/Timer.h"

namespace {
std::function<void(int)> haltHandler;
std::vector<std::string> keptLines;  // for stderr once the display is put back
bool visitorsTerminal = false;       // see SetOperatorLinesToSystemLog

void WriteKeptLines() {
    for (const std::string& line : keptLines) WriteStderrLine(line);
    keptLines.clear();
}
}  // namespace

void TellOperator(const std::string& utf8Line) {
    if (CurrentBackend().DrawsOnTerminalOf(STDERR_FILENO)) {
        // A kiosk's terminal is its visitor's (over SSH), who takes it away when leaving: the
        // line would reach nobody there, at the end or at once.
        if (visitorsTerminal)
            WriteSystemLog(utf8Line);
        else
            keptLines.push_back(utf8Line);
        return;
    }
    WriteStderrLine(utf8Line);
}

void SetOperatorLinesToSystemLog(bool on) {
    visitorsTerminal = on;
}

void SetHaltHandler(std::function<void(int)> handler) {
    haltHandler = std::move(handler);
}

void Halt(int exitCode) {
    CurrentBackend().SetTone(0);
    SetTimerVector(nullptr);
    StopTickThread();
    ShutdownBackend();
    WriteKeptLines();
    if (haltHandler) haltHandler(exitCode);
    std::exit(exitCode);
}
