// The system log of Linux: the journal, or syslog's files.
#include <syslog.h>

#include "platform/SystemLog.h"

void SendToSystemLog(const std::string& utf8Line) {
    openlog("presenter", LOG_PID, LOG_USER);
    syslog(LOG_WARNING, "%s", utf8Line.c_str());
    closelog();
}
