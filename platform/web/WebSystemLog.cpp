// The browser has no system log: a line for the operator goes to the page's console
// (stderr), where whoever put the page up reads it. (syslog's formatting would also bring
// printf's number formatting into the program.)
#include <cstdio>

#include "platform/SystemLog.h"

namespace {
std::function<void(const std::string&)> caught;
}  // namespace

void WriteSystemLog(const std::string& utf8Line) {
    if (caught) {
        caught(utf8Line);
        return;
    }
    std::fputs(("presenter: " + utf8Line + "\n").c_str(), stderr);
}

void CatchSystemLog(std::function<void(const std::string&)> catcher) {
    caught = std::move(catcher);
}
