#include "platform/terminal/TerminalClipboard.h"

std::string Osc52Sequence(std::string_view utf8) {
    static constexpr char Digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "\x1b]52;c;";
    std::size_t i = 0;
    for (; i + 2 < utf8.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(utf8[i]) << 16 |
                     static_cast<unsigned char>(utf8[i + 1]) << 8 |
                     static_cast<unsigned char>(utf8[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += Digits[(v >> k) & 63];
    }
    if (i < utf8.size()) {
        unsigned v = static_cast<unsigned char>(utf8[i]) << 16;
        if (i + 1 < utf8.size()) v |= static_cast<unsigned char>(utf8[i + 1]) << 8;
        out += Digits[(v >> 18) & 63];
        out += Digits[(v >> 12) & 63];
        out += i + 1 < utf8.size() ? Digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    out += '\a';
    return out;
}
