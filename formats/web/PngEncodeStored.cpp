// EncodePng in the browser build, which has neither libpng nor zlib: true-colour rows in
// stored (uncompressed) deflate blocks, with the checksums the format asks for.
#include <array>

#include "formats/Png.h"

namespace {

// Returns the running register without the final inversion, which Chunk applies. The table is
// built once, at the first call.
std::uint32_t Crc(const Byte* data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void Put32(std::vector<Byte>& out, std::uint32_t v) {
    out.insert(out.end(), {static_cast<Byte>(v >> 24), static_cast<Byte>(v >> 16),
                           static_cast<Byte>(v >> 8), static_cast<Byte>(v)});
}

// The length counts the data alone, while the checksum covers the four type letters and the data;
// hence start is taken after the length is written. IEND, with no data, still gets a checksum over
// its letters.
void Chunk(std::vector<Byte>& out, const char* type, const std::vector<Byte>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

bool EncodePng(const std::uint32_t* pixels, int width, int height, std::vector<Byte>& out) {
    out.clear();
    if (width <= 0 || height <= 0) return false;
    std::vector<Byte> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            // The top byte of the pixel is dropped: a row is one filter byte and three bytes per
            // pixel.
            std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            raw.insert(raw.end(), {static_cast<Byte>(p >> 16), static_cast<Byte>(p >> 8),
                                   static_cast<Byte>(p)});
        }
    }
    // The zlib header; its two bytes read as one number must divide by 31: 0x7801 = 30721 = 31 *
    // 991.
    std::vector<Byte> z = {0x78, 0x01};
    // Adler-32 over the unpacked rows, without the block headers. Reducing at each step keeps both
    // sums far below 32 bits.
    std::uint32_t a = 1, b = 0;
    for (Byte v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length has 16 bits, so longer data is split: 70000 bytes become blocks of
    // 65535 and 4465.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        bool last = at + n >= raw.size();
        // The last-block flag, then the length and its complement, low byte first. For the final
        // 4465 (0x1171) bytes that is 01 71 11 8E EE.
        z.insert(z.end(),
                 {static_cast<Byte>(last ? 1 : 0), static_cast<Byte>(n), static_cast<Byte>(n >> 8),
                  static_cast<Byte>(~n), static_cast<Byte>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (last) break;
    }
    // Unlike the block lengths, this checksum goes high byte first.
    Put32(z, (b << 16) | a);
    std::vector<Byte> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, true colour
    out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return true;
}
