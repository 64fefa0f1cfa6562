// The system's log (the journal, or syslog's files), where an operator reads what a program
// has to say whose stderr nobody reads: a kiosk's over SSH is the visitor's terminal.
#pragma once

#include <functional>
#include <string>

// One line (UTF-8) as a warning of "presenter".
void WriteSystemLog(const std::string& utf8Line);
// Tests take the lines instead; an empty function gives them to the system again.
void CatchSystemLog(std::function<void(const std::string&)> catcher);
// The system's own part: syslog on Linux (platform/Syslog.cpp), the console in the browser.
void SendToSystemLog(const std::string& utf8Line);
