// PNG files read back through libpng, for the tests that compare them with the raster.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct DecodedPng {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB, row by row
};

inline bool DecodePng(const void* file, std::size_t size, DecodedPng& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file, size)) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(rgb.size() / 3);
    for (std::size_t i = 0; i < out.pixels.size(); ++i)
        out.pixels[i] = 0xFF000000u | rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    return true;
}

// The first pixel where the decoded picture and a raster of 0x..RRGGBB words differ, as
// text; empty when they are equal.
inline std::string FirstDifference(const DecodedPng& png, const std::uint32_t* raster) {
    for (std::size_t i = 0; i < png.pixels.size(); ++i)
        if (png.pixels[i] != (raster[i] | 0xFF000000u))
            return "x " + std::to_string(i % static_cast<std::size_t>(png.width)) + " y " +
                   std::to_string(i / static_cast<std::size_t>(png.width));
    return "";
}
