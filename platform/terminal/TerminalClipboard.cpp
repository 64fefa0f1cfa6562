/*
 * Wraps clipboard text in base64 and unpacks the terminal's answer.
 */
#include "platform/terminal/TerminalClipboard.h"

#include "platform/Base64.h"

std::string Osc52Sequence(std::string_view utf8) {
    return "\x1b]52;c;" + Base64Encode(utf8) + "\a";
}

bool Osc52AnswerText(std::string_view body, std::string& utf8) {
    // Cleared first, so that an echoed "c;?" leaves no earlier text behind.
    utf8.clear();
    std::size_t semi = body.find(';');
    if (semi == std::string_view::npos) return false;
    std::string_view data = body.substr(semi + 1);
    return data != "?" && Base64Decode(data, utf8);
}
