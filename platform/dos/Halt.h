// The end of the program: the speaker silenced, the timer tick stopped and the display put
// back as it was, then the exit.
#pragma once

#include <functional>
#include <string>

[[noreturn]] void Halt(int exitCode);
// Tests replace what Halt does after the display is restored (the default exits).
void SetHaltHandler(std::function<void(int)> handler);

// A line for whoever runs the program (UTF-8, "presenter: " goes before it) on stderr: at
// once, or, where stderr is the terminal the page is drawn on (the line would land in the
// page), when the display has been put back at the end.
void TellOperator(const std::string& utf8Line);
// A kiosk's terminal is a visitor's (over SSH), who takes it away on leaving: a line that
// would wait there for the end goes to the system's log at once instead.
void SetOperatorLinesToSystemLog(bool on);
