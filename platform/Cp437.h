// Code page 437: the one table between CP437 bytes and Unicode, and the compile-time
// conversion of UTF-8 string literals ("Weiter mit [<─┘]"_cp) into CP437 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The glyph of every code, 0..31 and 127 included (as the adapter's font draws them).
inline constexpr std::array<char32_t, 256> Glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// The CP437 code of a Unicode character, -1 when it has none. ASCII (controls included)
// maps to itself; the glyphs of 1..31 and 127 map to those codes too; a few look-alikes
// (Greek beta for the sharp s) are accepted as well.
constexpr int FromUnicode(char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    if (u == 0x03B2) return 0xE1;  // beta, drawn like sharp s
    if (u == 0x2126) return 0xEA;  // ohm sign
    if (u == 0x2211) return 0xE4;  // n-ary sum
    if (u == 0x00A0) return 0xFF;
    for (int c = 1; c < 256; ++c)
        if (c != 32 && Glyphs[c] == u) return c;
    return -1;
}

// Decodes one UTF-8 sequence at s[i] (n bytes in all); returns the code point and the
// bytes used, or 0 used for an invalid sequence.
struct Decoded {
    char32_t cp;
    std::size_t used;
};
constexpr Decoded DecodeUtf8(const char* s, std::size_t i, std::size_t n) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    if (c < 0x80) return {c, 1};
    std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > n) return {0, 0};
    char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    constexpr char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, len};
}

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// CP437 bytes to UTF-8 with the glyphs of every code (for terminals and file names).
std::string ToUtf8(std::string_view cp437);

// True when the bytes are valid UTF-8 and contain at least one non-ASCII character.
bool IsUtf8NotAscii(std::string_view bytes);

// UTF-8 text to CP437; characters without a CP437 form become "?". Invalid UTF-8 bytes are
// taken as CP437 bytes as they are.
std::string FromUtf8(std::string_view utf8);

// A string literal converted at compile time.
template <std::size_t N>
struct Utf8Source {
    char s[N]{};
    consteval Utf8Source(const char (&v)[N]) {
        for (std::size_t i = 0; i < N; ++i) s[i] = v[i];
    }
};

template <std::size_t N>
struct Literal {
    std::array<char, N + 1> bytes{};
    constexpr std::size_t size() const { return N; }
    constexpr const char* data() const { return bytes.data(); }
    constexpr operator std::string_view() const { return {bytes.data(), N}; }
    operator std::string() const { return std::string(bytes.data(), N); }
    std::string str() const { return std::string(bytes.data(), N); }
};

// Never defined and not constexpr: a literal that reaches it does not compile, and the
// compiler names the reason given (this works where exceptions are switched off, too).
void NoCp437Literal(const char* reason);

template <std::size_t N>
consteval std::size_t LiteralLength(const Utf8Source<N>& src) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < N;) {
        Decoded d = DecodeUtf8(src.s, i, N - 1);
        if (d.used == 0) NoCp437Literal("invalid UTF-8 in a CP437 literal");
        if (FromUnicode(d.cp) < 0) NoCp437Literal("character without a CP437 form");
        i += d.used;
        ++count;
    }
    return count;
}

}  // namespace cp437

// "Text"_cp: the CP437 bytes of a readable UTF-8 literal, computed by the compiler.
template <cp437::Utf8Source S>
consteval auto operator""_cp() {
    constexpr std::size_t len = cp437::LiteralLength(S);
    cp437::Literal<len> out{};
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < sizeof(S.s);) {
        cp437::Decoded d = cp437::DecodeUtf8(S.s, i, sizeof(S.s) - 1);
        out.bytes[k++] = static_cast<char>(cp437::FromUnicode(d.cp));
        i += d.used;
    }
    return out;
}
