// BMP files made by the tests: a header that can be bent field by field, a colour table
// and rows from a pixel function.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

struct BmpRecipe {
    int bits = 4;
    std::int32_t width = 640;
    std::int32_t height = 480;
    std::uint32_t compression = 0;
    std::uint32_t pixelOffset = 0;  // 0: right after the colour table
    std::uint32_t infoSize = 40;    // the information header; the colour table follows it
    char sig0 = 'B', sig1 = 'M';
    // Colour table entry i as blue, green, red.
    std::function<std::array<std::uint8_t, 3>(int)> colour = [](int i) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(i * 16 + 3),
                                           static_cast<std::uint8_t>(255 - i * 16),
                                           static_cast<std::uint8_t>(i * 8 + 100)};
    };
    // The pixel at (x, y), y counted from the top.
    std::function<int(int, int)> pixel = [](int x, int y) { return (x + 3 * y) % 16; };
};

inline void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = (v >> (8 * k)) & 0xFF;
}

inline std::vector<std::uint8_t> MakeBmp(const BmpRecipe& s) {
    int colours = s.bits <= 8 ? (1 << s.bits) : 0;
    std::uint32_t tableAt = 14 + s.infoSize;
    std::uint32_t tableEnd = tableAt + 4 * colours;
    std::uint32_t offset = s.pixelOffset ? s.pixelOffset : tableEnd;
    int w = s.width, h = s.height < 0 ? -s.height : s.height;
    std::size_t rowBytes = ((static_cast<std::size_t>(w) * s.bits + 31) / 32) * 4;
    // Rows only for the one size that can be shown; others get a little filler.
    bool rows = (s.bits == 4 || s.bits == 1) && w == 640 && h == 480;
    std::vector<std::uint8_t> b(offset + (rows ? rowBytes * h : 1000), 0xEE);
    b[0] = s.sig0;
    b[1] = s.sig1;
    Put32(b, 2, static_cast<std::uint32_t>(b.size()));
    Put32(b, 6, 0);
    Put32(b, 10, offset);
    Put32(b, 14, s.infoSize);
    Put32(b, 18, static_cast<std::uint32_t>(s.width));
    Put32(b, 22, static_cast<std::uint32_t>(s.height));
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<std::uint32_t>(s.bits));
    Put32(b, 30, s.compression);
    Put32(b, 34, static_cast<std::uint32_t>(rowBytes * h));
    Put32(b, 38, 2835);
    Put32(b, 42, 2835);
    Put32(b, 46, static_cast<std::uint32_t>(colours));
    Put32(b, 50, 0);
    for (int i = 0; i < colours; ++i) {
        auto c = s.colour(i);
        b[tableAt + 4 * i] = c[0];
        b[tableAt + 1 + 4 * i] = c[1];
        b[tableAt + 2 + 4 * i] = c[2];
        b[tableAt + 3 + 4 * i] = 0;
    }
    if (!rows) return b;
    for (int stored = 0; stored < h; ++stored) {
        int y = s.height > 0 ? h - 1 - stored : stored;
        std::uint8_t* row = &b[offset + rowBytes * stored];
        for (std::size_t i = 0; i < rowBytes; ++i) row[i] = 0;
        for (int x = 0; x < w; ++x) {
            int p = s.pixel(x, y);
            if (s.bits == 4)
                row[x / 2] |= static_cast<std::uint8_t>((p & 15) << (x % 2 ? 0 : 4));
            else
                row[x / 8] |= static_cast<std::uint8_t>((p & 1) << (7 - x % 8));
        }
    }
    return b;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
