// The browser has no system log: a line for the operator goes to the page's console
// (stderr), where whoever put the page up reads it. (syslog's formatting would also bring
// printf's number formatting into the program.)
#include "platform/StderrLine.h"
#include "platform/SystemLog.h"

void SendToSystemLog(const std::string& utf8Line) {
    WriteStderrLine(utf8Line);
}
