// EncodePng in the browser build, which has neither libpng nor zlib: the browser's own PNG
// encoder (a canvas's toBlob), which compresses as a PNG library does.
#include <emscripten.h>

#include "formats/Png.h"

namespace {

// The encoded file's length (0 when the browser refuses); the bytes wait in the page until
// web_png_take copies them out.
EM_ASYNC_JS(int, web_png_encode, (const std::uint32_t* pixels, int width, int height), {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext('2d');
    const img = ctx.createImageData(width, height);
    const src = new Uint32Array(HEAPU8.buffer, pixels, width * height);
    const out = new Uint32Array(img.data.buffer);
    for (let i = 0; i < out.length; ++i) {
        const v = src[i];  // 0xAARRGGBB to the canvas's bytes R, G, B, A (opaque)
        out[i] = 0xFF000000 | (v & 0xFF00) | ((v >>> 16) & 0xFF) | ((v & 0xFF) << 16);
    }
    ctx.putImageData(img, 0, 0);
    const blob = await new Promise(function(resolve) { canvas.toBlob(resolve, 'image/png'); });
    if (!blob) return 0;
    Module.encodedPng = new Uint8Array(await blob.arrayBuffer());
    return Module.encodedPng.length;
});
EM_JS(void, web_png_take, (unsigned char* out), {
    HEAPU8.set(Module.encodedPng, out);
    Module.encodedPng = null;
});

}  // namespace

bool EncodePng(const std::uint32_t* pixels, int width, int height, std::vector<Byte>& out) {
    out.clear();
    const int size = web_png_encode(pixels, width, height);
    if (size <= 0) return false;
    out.resize(static_cast<std::size_t>(size));
    web_png_take(out.data());
    return true;
}
