#include "formats/Png.h"

#include <png.h>

#include <array>

#include "platform/raster/VgaRaster.h"

namespace {

// The colours of the image, at most 256, and each pixel's index; false when there are more.
bool Index(const std::uint32_t* pixels, std::size_t count, std::vector<std::uint32_t>& palette,
           std::vector<Byte>& indices) {
    indices.resize(count);
    std::uint32_t last = 0;
    Byte lastIndex = 0;
    bool haveLast = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i] & 0xFFFFFF;
        if (!haveLast || p != last) {  // runs of one colour are the usual case
            std::size_t k = 0;
            while (k < palette.size() && palette[k] != p) ++k;
            if (k == palette.size()) {
                if (palette.size() == 256) return false;
                palette.push_back(p);
            }
            last = p;
            lastIndex = static_cast<Byte>(k);
            haveLast = true;
        }
        indices[i] = lastIndex;
    }
    return true;
}

bool Write(png_image& image, const void* data, const void* colourmap, std::vector<Byte>& out) {
    png_alloc_size_t size = 0;
    out.clear();
    if (!png_image_write_get_memory_size(image, size, 0, data, 0, colourmap)) {
        png_image_free(&image);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, data, 0, colourmap)) {
        png_image_free(&image);
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

}  // namespace

bool EncodePng(const std::uint32_t* pixels, int width, int height, std::vector<Byte>& out) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.flags = PNG_IMAGE_FLAG_FAST;
    std::vector<std::uint32_t> palette;
    std::vector<Byte> indices;
    if (Index(pixels, count, palette, indices)) {
        std::vector<Byte> colourmap;
        for (std::uint32_t p : palette)
            colourmap.insert(colourmap.end(), {static_cast<Byte>(p >> 16),
                                               static_cast<Byte>(p >> 8), static_cast<Byte>(p)});
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = static_cast<png_uint_32>(palette.size());
        return Write(image, indices.data(), colourmap.data(), out);
    }
    std::vector<Byte> rgb;
    rgb.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i)
        rgb.insert(rgb.end(), {static_cast<Byte>(pixels[i] >> 16),
                               static_cast<Byte>(pixels[i] >> 8), static_cast<Byte>(pixels[i])});
    image.format = PNG_FORMAT_RGB;
    return Write(image, rgb.data(), nullptr, out);
}

bool TextPagePng(const ScreenImage& page, const ConsoleFont& font, std::vector<Byte>& out) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(TextWidth) * TextHeight);
    const TextCursor noCursor{1, 1, 1, 0, false};  // start above end: hidden
    DrawTextFrame(page, font, true, noCursor, pixels.data());
    return EncodePng(pixels.data(), TextWidth, TextHeight, out);
}

bool GraphicsFramePng(const GraphicsState& frame, std::vector<Byte>& out) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(GraphicsWidth) * GraphicsHeight);
    DrawGraphicsFrame(frame, pixels.data());
    return EncodePng(pixels.data(), GraphicsWidth, GraphicsHeight, out);
}
