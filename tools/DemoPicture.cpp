/*
 * Paints a landscape with titles as 16-colour palette indices and writes such a picture as an
 * uncompressed BMP with 4 bits per pixel. DrawDemoPicture puts the layers on one canvas from back
 * to front, each covering what lies behind it. The lake must follow the sky and the hills, because
 * it reads their finished pixels for its reflection. The random numbers start from a fixed seed,
 * so the stars stand in the same places in each run. WriteBmp4 builds the file in memory from the
 * indices and the palette and writes it in one go.
 */
#include "tools/DemoPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "tools/PixelFont.h"

namespace {

// The colours of the picture, by name.
enum Colour : Byte {
    // The values are indices into Palette and into the table of darker shades in DrawLake, so the
    // order of all three must agree. DrawSky also relies on the first three being the darkest.
    // Values stay below 16 to fit into half a byte.
    Black,
    Night,
    DeepBlue,
    Blue,
    Violet,
    Rose,
    Orange,
    Gold,
    SunCore,
    FarHills,
    MidHills,
    NearHills,
    DarkGreen,
    Green,
    White,
    WaterLight
};

// Red, green and blue for each Colour value; WriteBmp4 turns them round for the file.
constexpr std::array<std::array<Byte, 3>, 16> Palette = {{
    {0, 0, 0},
    {8, 12, 40},
    {20, 30, 80},
    {45, 60, 130},
    {95, 70, 150},
    {180, 85, 130},
    {235, 130, 75},
    {250, 195, 95},
    {255, 240, 190},
    {80, 65, 120},
    {50, 42, 88},
    {24, 22, 48},
    {16, 48, 36},
    {40, 96, 56},
    {255, 255, 255},
    {120, 200, 230},
}};

// The sky from the top down; between two stops the pixels are dithered.
constexpr Byte SkyStops[] = {Night, DeepBlue, Blue, Violet, Rose, Orange, Gold};
// Counts the stops only because a Byte takes one byte.
constexpr int SkyStopCount = sizeof(SkyStops);

// The sky takes rows 0 to 299 and the lake rows 300 to 403; the shore line swings around row 404.
constexpr int Horizon = 300;
constexpr int ShoreTop = 404;
constexpr double SunX = 430, SunY = 246, SunRadius = 38;

// Ordered dithering threshold in 0..1 from the 8x8 Bayer matrix.
double Bayer(int x, int y) {
    static constexpr int m[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    // The half step keeps the result between 1/128 and 127/128, so a share of 0 never passes the
    // threshold and a share of 1 always does.
    return (m[y & 7][x & 7] + 0.5) / 64.0;
}

class Canvas {
  public:
    Canvas() : pixels_(PictureWidth * PictureHeight, Black) {}
    // Without a range check, for loops that stay inside the picture; Set drops points outside and
    // serves shapes that may cross the edge.
    Byte& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * PictureWidth + x]; }
    void Set(int x, int y, Byte c) {
        if (x >= 0 && x < PictureWidth && y >= 0 && y < PictureHeight) At(x, y) = c;
    }
    // Moves the pixels out, so the canvas cannot be drawn on afterwards.
    std::vector<Byte> Take() { return std::move(pixels_); }

  private:
    std::vector<Byte> pixels_;
};

double SunDistance(int x, int y) {
    return std::hypot(x - SunX, y - SunY);
}

void DrawSky(Canvas& c) {
    std::uint32_t seed = 12345;
    // A linear congruential generator that wraps at 32 bits. The upper bits are used because the
    // low ones repeat after short periods.
    auto random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int y = 0; y < Horizon; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            // Position among the stops, from 0 to 6. In row 150, away from the sun, it is 0.5 to
            // the power 1.6 times 6, about 1.98, so 63 of 64 pixels take stop 2 and the rest stop
            // 1.
            double v = std::pow(y / double(Horizon), 1.6) * (SkyStopCount - 1);
            double d = SunDistance(x, y);
            // Adds 1.6 stops at the centre of the sun, 0.4 at a distance of 85 and nothing from
            // 170 on.
            if (d < 170) v += 1.6 * (1 - d / 170) * (1 - d / 170);  // the glow round the sun
            if (v > SkyStopCount - 1) v = SkyStopCount - 1;
            int low = static_cast<int>(v);
            int index = (v - low > Bayer(x, y) && low + 1 < SkyStopCount) ? low + 1 : low;
            c.At(x, y) = SkyStops[index];
        }
    }
    for (int star = 0; star < 260; ++star) {
        int x = random() % PictureWidth, y = random() % 170;
        // Stars appear only on the dark colours. One that falls on brighter sky or on an earlier
        // star is left out, so fewer than 260 may show.
        if (c.At(x, y) <= DeepBlue) c.At(x, y) = (star % 5 == 0) ? WaterLight : White;
    }
    for (int y = 0; y < Horizon; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
            // The disc is SunCore up to radius 32 and Gold outside it. Between 34 and 38 the
            // dithering thins out the edge.
            double d = SunDistance(x, y);
            if (d < SunRadius - 9)
                c.At(x, y) = SunCore;
            else if (d < SunRadius - 4 + 4 * Bayer(x, y))
                c.At(x, y) = d < SunRadius - 6 ? SunCore : Gold;
        }
}

void DrawRange(Canvas& c, Byte colour, double base, double a1, double f1, double p1, double a2,
               double f2, double p2, double a3, double f3) {
    for (int x = 0; x < PictureWidth; ++x) {
        // The sum of three waves; smaller values are higher on the screen. For the far hills the
        // crest stays between 240 - 32 = 208 and 272, above the horizon.
        double top =
            base + a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p2) + a3 * std::sin(x * f3);
        for (int y = static_cast<int>(top); y < Horizon; ++y) c.Set(x, y, colour);
    }
}

// The water mirrors the sky and the hills one shade darker, with small waves.
void DrawLake(Canvas& c) {
    // Indexed by the colour above the water: Gold becomes Orange, and white stars become Blue.
    static constexpr Byte darker[16] = {Black,     Night,     Night, DeepBlue, Blue,      Violet,
                                        Rose,      Orange,    Gold,  MidHills, NearHills, NearHills,
                                        DarkGreen, DarkGreen, Blue,  Blue};
    for (int y = Horizon; y < ShoreTop; ++y) {
        double depth = (y - Horizon) / double(ShoreTop - Horizon);
        for (int x = 0; x < PictureWidth; ++x) {
            int wave =
                static_cast<int>(std::lround(2.5 * std::sin(y * 0.8 + x * 0.015) * (0.4 + depth)));
            int sx = std::clamp(x + wave, 0, PictureWidth - 1);
            // Row 300 mirrors row 299 and row 403 mirrors row 196. The source is always above the
            // horizon, so no water pixel is read back.
            int sy = std::clamp(2 * Horizon - y - 1, 0, Horizon - 1);
            Byte colour = darker[c.At(sx, sy)];
            // The glitter under the sun narrows from 44 columns on each side at the horizon to
            // about 22 at the shore.
            double halfWidth = 44 * (1 - depth * 0.5);
            if (std::abs(x - SunX) < halfWidth && (y * 3 + x / 9) % 7 == 0)
                colour = (y % 3 == 0) ? SunCore : Gold;
            else if ((y * 7 + x / 13) % 97 == 0 && Bayer(x, y) < 0.5)
                colour = WaterLight;
            c.At(x, y) = colour;
        }
    }
}

void DrawPine(Canvas& c, int x0, int baseY, int height) {
    int trunk = height / 8;
    for (int y = baseY - trunk; y < baseY; ++y)
        for (int x = x0 - 2; x <= x0 + 2; ++x) c.Set(x, y, Black);
    int top = baseY - height;
    for (int y = top; y < baseY - trunk; ++y) {
        double t = (y - top) / double(height - trunk);
        double tier = std::fmod(t * 4, 1.0);  // four tiers of branches
        // The width grows with t from the tip down, and within each tier from 55 to 100 percent,
        // which gives the jagged outline. The tip of a tree of height 120 is 2 pixels to each
        // side, its lowest branches about 37.
        int half = static_cast<int>((4 + height * 0.28 * t) * (0.55 + 0.45 * tier));
        for (int x = x0 - half; x <= x0 + half; ++x) c.Set(x, y, Black);
    }
}

void DrawShore(Canvas& c) {
    for (int x = 0; x < PictureWidth; ++x) {
        // The two bell curves raise the ground by up to 22 rows around column 90 and 16 around
        // column 590, where the trees stand.
        double top = ShoreTop + 6 * std::sin(x * 0.013 + 1) -
                     22 * std::exp(-std::pow((x - 90) / 110.0, 2)) -
                     16 * std::exp(-std::pow((x - 590) / 80.0, 2));
        for (int y = static_cast<int>(top); y < PictureHeight; ++y) {
            double below = y - top;
            // Grass thins out over the first six rows: 3 rows down about half of the pixels are
            // still Green.
            c.Set(x, y, below < 6 && Bayer(x, y) > below / 6 ? Green : DarkGreen);
        }
    }
    struct Tree {
        int X, Base, Height;
    };
    for (Tree t : {Tree{40, 392, 120}, Tree{78, 388, 150}, Tree{118, 394, 104}, Tree{158, 400, 70},
                   Tree{560, 396, 96}, Tree{596, 392, 132}, Tree{628, 398, 88}})
        DrawPine(c, t.X, t.Base, t.Height);
}

// Text in the pixel font at (x, y), each font pixel scale x scale, with a shadow.
void DrawText(Canvas& c, int x, int y, int scale, std::string_view text, Byte colour) {
    // The whole shadow is drawn before the text, so the shadow of one letter cannot cover the next
    // one.
    for (int pass = 0; pass < 2; ++pass) {
        int shadow = pass == 0 ? std::max(1, scale / 2) : 0;
        Byte ink = pass == 0 ? Byte{Black} : colour;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto& g = PixelGlyph(text[i]);
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx)
                    if (g[gy][gx] == '#')
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                c.Set(
                                    x + shadow + static_cast<int>(i) * 6 * scale + gx * scale + dx,
                                    y + shadow + gy * scale + dy, ink);
        }
    }
}

int TextWidth(std::string_view text, int scale) {
    // Each glyph takes 5 columns and a gap, without the gap after the last: 5 letters at scale 9
    // give 270 - 9 = 261.
    return static_cast<int>(text.size()) * 6 * scale - scale;
}

void DrawCentred(Canvas& c, int y, int scale, std::string_view text, Byte colour) {
    DrawText(c, (PictureWidth - TextWidth(text, scale)) / 2, y, scale, text, colour);
}

// Low byte first, as BMP requires, whatever the byte order of the machine.
void Put16(std::string& out, int v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

}  // namespace

IndexedPicture DrawDemoPicture() {
    Canvas c;
    DrawSky(c);
    DrawRange(c, FarHills, 240, 18, 0.011, 1.0, 10, 0.029, 2.0, 4, 0.071);
    DrawRange(c, MidHills, 266, 12, 0.017, 4.0, 6, 0.043, 1.0, 3, 0.11);
    DrawRange(c, NearHills, 288, 6, 0.009, 3.0, 4, 0.031, 0.5, 2, 0.2);
    DrawLake(c);
    DrawShore(c);
    DrawCentred(c, 36, 9, "LOMRA", White);
    DrawCentred(c, 112, 2, "640 X 480 PIXEL - 16 FARBEN", White);
    DrawCentred(c, 450, 2, "WEITER MIT EINER BELIEBIGEN TASTE", White);
    IndexedPicture picture;
    picture.Palette = Palette;
    picture.Pixels = c.Take();
    return picture;
}

bool WriteBmp4(const std::filesystem::path& file, const IndexedPicture& picture,
               std::string& error) {
    // BMP rows must fill a multiple of four bytes. No padding is written, so the picture width has
    // to be a multiple of 8.
    constexpr int rowBytes = PictureWidth / 2;
    constexpr std::uint32_t dataOffset = 14 + 40 + 16 * 4;
    constexpr std::uint32_t dataSize = rowBytes * PictureHeight;
    std::string out;
    out += "BM";
    Put32(out, dataOffset + dataSize);
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, PictureWidth);
    // A positive height means that the bottom row comes first, which is why the pixel loop below
    // runs upwards.
    Put32(out, PictureHeight);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);  // no compression
    Put32(out, dataSize);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 16);
    Put32(out, 16);
    for (const auto& rgb : picture.Palette) {
        // A palette entry in the file is blue, green, red and a zero byte.
        out.push_back(static_cast<char>(rgb[2]));
        out.push_back(static_cast<char>(rgb[1]));
        out.push_back(static_cast<char>(rgb[0]));
        out.push_back(0);
    }
    for (int y = PictureHeight - 1; y >= 0; --y)
        for (int x = 0; x < PictureWidth; x += 2) {
            std::size_t i = static_cast<std::size_t>(y) * PictureWidth + x;
            // The left pixel goes into the upper half of the byte. An index above 15 would spill
            // into its neighbour.
            out.push_back(static_cast<char>((picture.Pixels[i] << 4) | picture.Pixels[i + 1]));
        }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open or write leaves the stream in a failed state, so this one test after the flush
    // covers both.
    if (!f.flush()) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}
