#include "platform/SystemLog.h"

#include <syslog.h>

namespace {
std::function<void(const std::string&)> caught;
}  // namespace

void WriteSystemLog(const std::string& utf8Line) {
    if (caught) {
        caught(utf8Line);
        return;
    }
    openlog("presenter", LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "%s", utf8Line.c_str());
    closelog();
}

void CatchSystemLog(std::function<void(const std::string&)> catcher) {
    caught = std::move(catcher);
}
