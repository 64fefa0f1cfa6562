// The window's icon shows what the installed icon (demo/presenter.svg) shows: at the middle
// of each of its shapes, and on its frame line, the colour of the shape drawn there last.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/WindowIcon.h"

namespace {

struct SvgRect {
    double x, y, w, h;
    std::string fill, stroke;
};

std::vector<SvgRect> ReadSvgRects() {
    std::ifstream in(PRESENTER_SOURCE_DIR "/demo/presenter.svg");
    std::stringstream text;
    text << in.rdbuf();
    std::string svg = text.str();
    std::vector<SvgRect> rects;
    std::regex rect(R"(<rect ([^>]*)/>)");
    auto attr = [](const std::string& a, const char* name) {
        std::smatch m;
        std::regex r(std::string(" ") + name + R"re(="([^"]*)")re");
        return std::regex_search(a, m, r) ? m[1].str() : std::string();
    };
    for (std::sregex_iterator i(svg.begin(), svg.end(), rect), end; i != end; ++i) {
        std::string a = " " + (*i)[1].str();
        rects.push_back({std::stod(attr(a, "x")), std::stod(attr(a, "y")),
                         std::stod(attr(a, "width")), std::stod(attr(a, "height")), attr(a, "fill"),
                         attr(a, "stroke")});
    }
    return rects;
}

// The colour the picture has at (x, y): the last filled shape over it, or the last stroke.
std::string ColourAt(const std::vector<SvgRect>& rects, double x, double y) {
    std::string colour;
    for (const SvgRect& r : rects) {
        bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        if (inside && r.fill != "none") colour = r.fill;
        bool onLine =
            !r.stroke.empty() && x >= r.x - 0.5 && x < r.x + 0.5 && y >= r.y && y < r.y + r.h;
        if (onLine) colour = r.stroke;
    }
    return colour;
}

std::string Hex(std::uint32_t argb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", argb & 0xFFFFFF);
    return buf;
}

TEST(WindowIcon, ShowsTheShapesOfTheInstalledIcon) {
    std::vector<SvgRect> rects = ReadSvgRects();
    ASSERT_GE(rects.size(), 10u);
    std::vector<std::uint32_t> icon = WindowIconPixels();
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(WindowIconSize * WindowIconSize));
    auto pixel = [&](double x, double y) {
        return icon[static_cast<std::size_t>(y) * WindowIconSize + static_cast<std::size_t>(x)];
    };
    for (const SvgRect& r : rects) {
        // The middle of the shape, or the middle of its left line.
        double x = r.fill == "none" ? r.x : r.x + r.w / 2, y = r.y + r.h / 2;
        std::string expected = ColourAt(rects, x, y);
        SCOPED_TRACE(expected + " at " + std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(pixel(x, y) >> 24, 0xFFu);
        EXPECT_EQ(Hex(pixel(x, y)), expected);
    }
    // Around the shapes the icon is transparent.
    EXPECT_EQ(pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(pixel(63, 63) >> 24, 0u);
    EXPECT_EQ(pixel(4, 55) >> 24, 0u);
}

}  // namespace
