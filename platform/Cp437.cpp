#include "platform/Cp437.h"

namespace cp437 {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) AppendUtf8(out, Glyphs[static_cast<unsigned char>(c)]);
    return out;
}

bool IsUtf8NotAscii(std::string_view bytes) {
    bool wide = false;
    for (std::size_t i = 0; i < bytes.size();) {
        Decoded d = DecodeUtf8(bytes.data(), i, bytes.size());
        if (d.used == 0) return false;
        if (d.used > 1) wide = true;
        i += d.used;
    }
    return wide;
}

namespace {
// The reverse table, built once: Unicode code points of the BMP that have a CP437 form.
// Built from the glyphs in one pass (every program converts its arguments at start); the
// lowest code wins, as in FromUnicode, and ASCII and the look-alikes go over the glyphs.
struct Reverse {
    std::array<short, 0x2600> low{};  // most glyphs lie below U+2600
    Reverse() {
        low.fill(-1);
        for (int c = 255; c >= 1; --c)
            if (c != 32 && Glyphs[c] < low.size()) low[Glyphs[c]] = static_cast<short>(c);
        for (char32_t u = 0; u < 0x80; ++u) low[u] = static_cast<short>(u);
        for (char32_t u : {0x03B2, 0x2126, 0x2211, 0x00A0})
            low[u] = static_cast<short>(FromUnicode(u));
    }
};
}  // namespace

std::string FromUtf8(std::string_view utf8) {
    static const Reverse reverse;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        Decoded d = DecodeUtf8(utf8.data(), i, utf8.size());
        if (d.used == 0) {  // not UTF-8: the byte is CP437 already
            out += utf8[i++];
            continue;
        }
        int c = d.cp < reverse.low.size() ? reverse.low[d.cp] : FromUnicode(d.cp);
        out += c < 0 ? '?' : static_cast<char>(c);
        i += d.used;
    }
    return out;
}

}  // namespace cp437
