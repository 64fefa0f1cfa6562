#include "formats/Asciicast.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using nlohmann::json;

std::string Hex(unsigned rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFF);
    return text;
}

double Seconds(std::uint64_t ms) {
    return static_cast<double>(ms) / 1000.0;
}

// One line of the file; text that is no UTF-8 is mended, never refused.
std::string Line(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

ScreenImage BlinkResolved(const ScreenImage& screen, bool blinkVisible) {
    ScreenImage out = screen;
    for (std::size_t i = 1; i < out.size(); i += 2) {
        Byte attr = out[i];
        if (!(attr & 0x80)) continue;
        attr &= 0x7F;
        if (!blinkVisible) attr = static_cast<Byte>((attr & 0x70) | ((attr >> 4) & 7));
        out[i] = attr;
    }
    return out;
}

AsciicastWriter::AsciicastWriter(const std::string& title) : title_(title) {
    terminal_.depth = ColourDepth::Truecolor;
}

void AsciicastWriter::Screen(std::uint64_t atMs, const ScreenImage& screen,
                             const std::string& marker) {
    if (!marker.empty()) lines_ += Line(json::array({Seconds(atMs), "m", marker}));
    const CursorState hidden{1, 1, 1, 0};
    const std::string output = RenderFrame(terminal_, screen, hidden);
    if (!output.empty()) lines_ += Line(json::array({Seconds(atMs), "o", output}));
}

std::string AsciicastWriter::Finish(std::uint64_t endMs) {
    std::string palette;
    for (unsigned c : VgaColours) palette += (palette.empty() ? "" : ":") + Hex(c);
    json header = {
        {"version", 2},
        {"width", ScreenCols},
        {"height", ScreenRows},
        {"duration", Seconds(endMs)},
        {"title", title_},
        {"env", {{"TERM", "xterm-256color"}}},
        // Players that take a theme show the 16 colours as the adapter does.
        {"theme", {{"fg", Hex(VgaColours[7])}, {"bg", Hex(VgaColours[0])}, {"palette", palette}}},
    };
    // The pen back to normal at the end: nothing changes on the screen, the last screen
    // lasts until then.
    return Line(header) + lines_ + Line(json::array({Seconds(endMs), "o", "\x1b[0m"}));
}
