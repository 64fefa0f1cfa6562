#include "formats/Png.h"

#include <memory>

#include "platform/raster/VgaRaster.h"

namespace {

// Every pixel is drawn: nothing to clear first, where the library can leave it (the
// browser build's library cannot).
std::unique_ptr<std::uint32_t[]> PixelBuffer(std::size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<std::uint32_t[]>(count);
#else
    return std::make_unique<std::uint32_t[]>(count);
#endif
}

}  // namespace

bool TextPagePng(const ScreenImage& page, const ConsoleFont& font, std::vector<Byte>& out) {
    auto pixels = PixelBuffer(static_cast<std::size_t>(TextWidth) * TextHeight);
    const TextCursor noCursor{1, 1, 1, 0, false};  // start above end: hidden
    DrawTextFrame(page, font, true, noCursor, pixels.get());
    return EncodePng(pixels.get(), TextWidth, TextHeight, out);
}

bool GraphicsFramePng(const GraphicsState& frame, std::vector<Byte>& out) {
    auto pixels = PixelBuffer(static_cast<std::size_t>(GraphicsWidth) * GraphicsHeight);
    DrawGraphicsFrame(frame, pixels.get());
    return EncodePng(pixels.get(), GraphicsWidth, GraphicsHeight, out);
}
