/*
 * Passes each line to the catcher if one is set, and otherwise to the system, not to both.
 */
#include "platform/SystemLog.h"

namespace {
std::function<void(const std::string&)> caught;
}  // namespace

void WriteSystemLog(const std::string& utf8Line) {
    if (caught) {
        caught(utf8Line);
        return;
    }
    SendToSystemLog(utf8Line);
}

void CatchSystemLog(std::function<void(const std::string&)> catcher) {
    caught = std::move(catcher);
}
