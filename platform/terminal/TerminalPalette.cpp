/*
 * Builds the OSC 4 strings that ask for, set and give back the terminal's 16 colours, and parses
 * the answers. TakePaletteAnswer stores a colour's text only once ParseColourSpec accepts it;
 * PaletteRestore later writes that text back unchanged, and ShowsVga parses it again to compare.
 * Nothing is kept here between calls: the caller holds the PaletteAnswers.
 */
#include "platform/terminal/TerminalPalette.h"

#include <cstdio>

#include "platform/Vga.h"
#include "platform/terminal/TerminalFrame.h"

namespace {

constexpr std::string_view Osc4 = "\x1b]4;", St = "\x1b\\";

// The VGA colour that the terminal's colour n (numbered as ANSI numbers them) stands for.
unsigned RgbOfAnsi(int n) {
    return VgaColours[static_cast<std::size_t>(AnsiOrder(n))];
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One channel of 1 to 4 hex digits, scaled to 0..255 as X does.
bool ParseChannel(std::string_view s, unsigned& value) {
    if (s.empty() || s.size() > 4) return false;
    unsigned v = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    // The largest value for this many digits, so that "f" and "ffff" both give 255. Half of it is
    // added to round: "8" gives (8 * 255 + 7) / 15 = 136.
    unsigned max = (1u << (4 * s.size())) - 1;
    value = (v * 255 + max / 2) / max;
    return true;
}

}  // namespace

namespace {

std::string Entry(int index, std::string_view spec) {
    std::string s(Osc4);
    s += std::to_string(index);
    s += ';';
    s += spec;
    s += St;
    return s;
}

}  // namespace

std::string PaletteQuery() {
    std::string s;
    for (int i = 0; i < 16; ++i) s += Entry(i, "?");
    return s;
}

std::string PaletteSetVga() {
    std::string s;
    for (int i = 0; i < 16; ++i) {
        char spec[16];
        unsigned rgb = RgbOfAnsi(i);
        std::snprintf(spec, sizeof spec, "rgb:%02x/%02x/%02x", rgb >> 16, (rgb >> 8) & 0xFF,
                      rgb & 0xFF);
        s += Entry(i, spec);
    }
    return s;
}

std::string PaletteRestore(const PaletteAnswers& answers) {
    // All or nothing, so no entry with an empty colour is ever written.
    if (!AllAnswered(answers)) return {};
    std::string s;
    for (int i = 0; i < 16; ++i) s += Entry(i, answers[static_cast<std::size_t>(i)]);
    return s;
}

bool ParseColourSpec(std::string_view spec, unsigned& rgb) {
    if (spec.substr(0, 4) != "rgb:") return false;
    spec.remove_prefix(4);
    unsigned channels[3];
    for (int i = 0; i < 3; ++i) {
        std::size_t slash = spec.find('/');
        // A slash must follow the first two channels and not the third: "rgb:1/2" and
        // "rgb:1/2/3/4" both fail.
        if ((i < 2) != (slash != std::string_view::npos)) return false;
        if (!ParseChannel(spec.substr(0, slash), channels[i])) return false;
        spec = i < 2 ? spec.substr(slash + 1) : std::string_view{};
    }
    rgb = channels[0] << 16 | channels[1] << 8 | channels[2];
    return true;
}

bool TakePaletteAnswer(std::string_view body, PaletteAnswers& answers) {
    if (body.substr(0, 2) != "4;") return false;
    body.remove_prefix(2);
    while (!body.empty()) {
        std::size_t semi = body.find(';');
        // A number without a colour ends the parse; pairs stored before it stay.
        if (semi == std::string_view::npos) return true;
        std::string_view number = body.substr(0, semi);
        body.remove_prefix(semi + 1);
        std::size_t end = body.find(';');
        std::string_view spec = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view{} : body.substr(end + 1);
        // Two digits at most, so the index cannot overflow; once -1, it stays -1 through the loop,
        // as for "1x".
        int index = number.empty() || number.size() > 2 ? -1 : 0;
        for (char c : number)
            if (index >= 0) index = c >= '0' && c <= '9' ? index * 10 + (c - '0') : -1;
        unsigned rgb = 0;
        // A well-formed colour is at most 18 bytes (4 hex digits a channel).
        if (index >= 0 && index < 16 && ParseColourSpec(spec, rgb))
            answers[static_cast<std::size_t>(index)] = std::string(spec);
    }
    return true;
}

bool AllAnswered(const PaletteAnswers& answers) {
    for (const std::string& a : answers)
        if (a.empty()) return false;
    return true;
}

bool ShowsVga(const PaletteAnswers& answers) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
        unsigned rgb = 0;
        // Compared at 8 bits a channel, so "aaaa" matches 0xAA. An unanswered colour is empty,
        // fails to parse and counts as not VGA.
        if (!ParseColourSpec(answers[i], rgb) || rgb != RgbOfAnsi(static_cast<int>(i)))
            return false;
    }
    return true;
}
