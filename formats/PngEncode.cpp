// EncodePng through libpng (the browser build, which has no libpng, has an encoder of its own
// in formats/web/).
#include <png.h>

#include <array>

#include "formats/Png.h"

namespace {

// The colours of the image, at most 256, and each pixel's index; false when there are more.
// A colour is found in a table by the high four bits of its components (the 16 colours of
// the text mode fall into 16 different slots); another colour in a taken slot is looked up
// in the palette.
bool Index(const std::uint32_t* pixels, std::size_t count, std::vector<std::uint32_t>& palette,
           std::vector<Byte>& indices) {
    indices.resize(count);
    struct Slot {
        std::uint32_t Colour = 0xFFFFFFFF;  // no colour has these bits
        Byte Index = 0;
    };
    std::array<Slot, 4096> slots{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i] & 0xFFFFFF;
        Slot& slot = slots[(p >> 12 & 0xF00) | (p >> 8 & 0xF0) | (p >> 4 & 0xF)];
        if (slot.Colour == p) {
            indices[i] = slot.Index;
            continue;
        }
        std::size_t k = 0;
        while (k < palette.size() && palette[k] != p) ++k;
        if (k == palette.size()) {
            if (palette.size() == 256) return false;
            palette.push_back(p);
        }
        if (slot.Colour == 0xFFFFFFFF) slot = {p, static_cast<Byte>(k)};
        indices[i] = static_cast<Byte>(k);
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
