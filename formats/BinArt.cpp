/*
 * Unpacks character and attribute pairs, plain or run-length compressed, onto the canvas in
 * reading order. Both drawing functions announce the height first and then place cells until the
 * data or the kept rows run out. For XBin, ReadXBinHeader must have succeeded beforehand, because
 * the drawing divides by the width it checks.
 */
#include "formats/BinArt.h"

#include <algorithm>
#include <cstring>

void DrawBinArt(std::span<const Byte> data, long width, ArtCanvas& canvas) {
    width = std::max(1L, width);
    // An odd byte at the end has no partner and is dropped.
    const long pairs = static_cast<long>(data.size() / 2);
    // Announced here because the loop below stops at the last kept row: without this call the
    // canvas would not learn that the art was too tall. 2000 pairs at width 160 give 2159 / 160 =
    // 13 rows.
    canvas.SetRows((pairs + width - 1) / width);
    // Only the rows the canvas keeps are walked: a huge file costs no time.
    const long kept = std::min(pairs, MaxArtRows * width);
    for (long i = 0; i < kept; ++i)
        canvas.Put(i % width, i / width, data[static_cast<std::size_t>(2 * i)],
                   data[static_cast<std::size_t>(2 * i + 1)]);
}

bool ReadXBinHeader(std::span<const Byte> d, XBinHeader& h) {
    // The size test comes first, as the magic and the fields are read without further checks.
    if (d.size() < XBinHeaderSize || std::memcmp(d.data(), "XBIN\x1a", 5) != 0) return false;
    h.Width = d[5] | (d[6] << 8);
    h.Height = d[7] | (d[8] << 8);
    h.FontHeight = d[9];
    h.Flags = d[10];
    return h.Width > 0;
}

namespace {

// Walks the cells of the image in order, across row ends, within what the canvas keeps.
struct CellWalk {
    const XBinHeader& H;
    ArtCanvas& Canvas;
    long Next = 0;
    long Total;
    CellWalk(const XBinHeader& h, ArtCanvas& c)
        : H(h), Canvas(c), Total(std::min(h.Width * h.Height, MaxArtRows * h.Width)) {}
    bool Done() const { return Next >= Total; }
    void Put(Byte ch, Byte attr) {
        // A run may be longer than the cells left; its surplus is ignored.
        if (Done()) return;
        Canvas.Put(Next % H.Width, Next / H.Width, ch, attr);
        ++Next;
    }
};

void DrawCompressed(std::span<const Byte> d, std::size_t at, CellWalk& walk) {
    while (!walk.Done() && at < d.size()) {
        const Byte run = d[at++];
        // The low six bits hold the count less one, the top two the kind: 0xC4 means kind 3 and
        // count 5, so one pair is drawn five times.
        const int count = (run & 0x3F) + 1;
        switch (run >> 6) {
            case 0:  // count pairs as they are
                for (int i = 0; i < count && at + 1 < d.size(); ++i, at += 2)
                    walk.Put(d[at], d[at + 1]);
                // A single byte left over could be no more than a run byte without data, so
                // stopping loses no cell.
                if (at + 1 >= d.size()) return;
                break;
            case 1: {  // one character, count attributes
                if (at >= d.size()) return;
                const Byte ch = d[at++];
                for (int i = 0; i < count && at < d.size(); ++i) walk.Put(ch, d[at++]);
                break;
            }
            case 2: {  // one attribute, count characters
                if (at >= d.size()) return;
                const Byte attr = d[at++];
                for (int i = 0; i < count && at < d.size(); ++i) walk.Put(d[at++], attr);
                break;
            }
            default: {  // one pair, count times
                if (at + 1 >= d.size()) return;
                const Byte ch = d[at], attr = d[at + 1];
                at += 2;
                for (int i = 0; i < count; ++i) walk.Put(ch, attr);
                break;
            }
        }
    }
}

}  // namespace

void DrawXBinArt(std::span<const Byte> d, const XBinHeader& h, ArtCanvas& canvas) {
    // Set before the data is looked at, so a file that ends after its header still has its full
    // height, in blanks.
    canvas.SetRows(h.Height);
    std::size_t at = XBinHeaderSize;
    if (h.Flags & XBinFlag::Palette) at += XBinPaletteSize;
    // One byte per glyph row: height 16 takes 4096 bytes for 256 glyphs, 8192 for 512.
    if (h.Flags & XBinFlag::Font)
        at += static_cast<std::size_t>(h.FontHeight) * ((h.Flags & XBinFlag::Chars512) ? 512 : 256);
    if (at >= d.size()) return;
    CellWalk walk(h, canvas);
    if (h.Flags & XBinFlag::Compressed) {
        DrawCompressed(d, at, walk);
    } else {
        for (; !walk.Done() && at + 1 < d.size(); at += 2) walk.Put(d[at], d[at + 1]);
    }
}
