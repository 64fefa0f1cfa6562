#include "platform/window/WindowIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The filled shapes of demo/presenter.svg in its 64x64 units, in drawing order.
struct Shape {
    double x, y, w, h, radius;
    std::uint32_t rgb;
    bool outline = false;  // a line of one unit along the edge instead of a fill
};
constexpr std::array<Shape, 13> Shapes = {{
    {3, 6, 58, 42, 4, 0x333333},          // the screen's case
    {7, 10, 50, 34, 0, 0x0000AA},         // the blue text screen
    {12, 14, 40, 20, 0, 0xAAAAAA},        // a grey window ...
    {13, 15, 38, 18, 0, 0xFFFFFF, true},  // ... with its white frame
    {17, 20, 5, 8, 0, 0x55FF55},          // the five logo colours
    {23.5, 20, 5, 8, 0, 0xFF5555},
    {30, 20, 5, 8, 0, 0x5555FF},
    {36.5, 20, 5, 8, 0, 0xFF55FF},
    {43, 20, 5, 8, 0, 0x55FFFF},
    {12, 37, 26, 3, 0, 0xFFFF55},  // a line of text
    {40, 37, 12, 3, 0, 0xAAAAAA},
    {26, 48, 12, 6, 0, 0x333333},  // the stand
    {16, 54, 32, 4, 2, 0x333333},
}};

// How much of the pixel square at (px, py) the shape covers, 0..1 (sampled 4x4).
double Coverage(const Shape& s, int px, int py) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            double x = px + (sx + 0.5) / 4, y = py + (sy + 0.5) / 4;
            bool in = x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h;
            if (in && s.radius > 0) {
                // Rounded corners: outside the circle of each corner's square.
                double cx = std::clamp(x, s.x + s.radius, s.x + s.w - s.radius);
                double cy = std::clamp(y, s.y + s.radius, s.y + s.h - s.radius);
                in = std::hypot(x - cx, y - cy) <= s.radius;
            }
            if (in && s.outline)
                in = x < s.x + 1 || x >= s.x + s.w - 1 || y < s.y + 1 || y >= s.y + s.h - 1;
            inside += in;
        }
    }
    return inside / 16.0;
}

}  // namespace

std::vector<std::uint32_t> WindowIconPixels() {
    std::vector<std::uint32_t> pixels(WindowIconSize * WindowIconSize, 0);
    for (int y = 0; y < WindowIconSize; ++y) {
        for (int x = 0; x < WindowIconSize; ++x) {
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied, painted shape over shape
            for (const Shape& s : Shapes) {
                double c = Coverage(s, x, y);
                if (c == 0) continue;
                r = r * (1 - c) + ((s.rgb >> 16) & 0xFF) * c;
                g = g * (1 - c) + ((s.rgb >> 8) & 0xFF) * c;
                b = b * (1 - c) + (s.rgb & 0xFF) * c;
                a = a * (1 - c) + c;
            }
            if (a == 0) continue;
            auto channel = [&](double v) { return static_cast<std::uint32_t>(std::lround(v / a)); };
            pixels[static_cast<std::size_t>(y) * WindowIconSize + x] =
                static_cast<std::uint32_t>(std::lround(a * 255)) << 24 | channel(r) << 16 |
                channel(g) << 8 | channel(b);
        }
    }
    return pixels;
}
