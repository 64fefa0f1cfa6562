/*
 * Turns bytes into Base64 text and back, three bytes to four digits, with a 24-bit number as the
 * step between. Encoding pads with '='; decoding is strict about foreign characters but does not
 * insist on the padding.
 */
#include "platform/Base64.h"

namespace {

constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Through unsigned char, so that bytes from 0x80 up do not spread their sign over the
        // other bits. "M" (77) gives digits 19 and 16, then padding: "TQ==".
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += Digits[(n >> 18) & 63];
        out += Digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? Digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? Digits[n & 63] : '=';
    }
    return out;
}

// On false, bytes may already hold the groups decoded before the error.
bool Base64Decode(std::string_view text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3 + 2);
    unsigned bits = 0;
    std::size_t count = 0, padding = 0;
    for (char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = DigitValue(c);
        // Spaces and line breaks fail as well, and so does a digit after the first '='.
        if (v < 0 || padding > 0) return false;
        bits = (bits << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
        if (++count % 4 == 0) {
            bytes += static_cast<char>(bits >> 16);
            bytes += static_cast<char>(bits >> 8 & 0xFF);
            bytes += static_cast<char>(bits & 0xFF);
        }
    }
    // Two or three digits left over carry one or two bytes; one carries none.
    if (count % 4 == 1 || padding > 2) return false;
    // Two digits hold 12 bits, of which the low 4 are filler: "TQ" is 1232, and 1232 >> 4 is 77,
    // "M". The mask removes what is left of the group before.
    if (count % 4 == 2) bytes += static_cast<char>(bits >> 4 & 0xFF);
    if (count % 4 == 3) {
        bytes += static_cast<char>(bits >> 10 & 0xFF);
        bytes += static_cast<char>(bits >> 2 & 0xFF);
    }
    return true;
}
