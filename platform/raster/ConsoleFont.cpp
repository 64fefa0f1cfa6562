#include "platform/raster/ConsoleFont.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/Cp437.h"
#include "platform/raster/FontFile.h"

namespace {

struct PsfContents {
    std::size_t glyphCount = 0;
    std::size_t glyphBytes = 0;
    std::size_t glyphStart = 0;
    int height = 0;
    int width = 0;
    bool hasTable = false;
    std::map<char32_t, std::size_t> glyphOf;  // Unicode -> glyph index
};

std::uint32_t Le32(const std::vector<Byte>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// PSF1: 4-byte header, 256 or 512 glyphs of 8 pixels, a table of 16-bit code points per glyph
// (0xFFFE starts a sequence, 0xFFFF ends the glyph's entry).
bool ParsePsf1(const std::vector<Byte>& d, PsfContents& p) {
    Byte mode = d[2];
    p.height = d[3];
    p.width = 8;
    p.glyphBytes = p.height;
    p.glyphCount = (mode & 0x01) ? 512 : 256;
    p.glyphStart = 4;
    p.hasTable = (mode & 0x06) != 0;
    std::size_t at = p.glyphStart + p.glyphCount * p.glyphBytes;
    if (at > d.size()) return false;
    if (!p.hasTable) return true;
    std::size_t glyph = 0;
    bool inSequence = false;
    for (; at + 1 < d.size() && glyph < p.glyphCount; at += 2) {
        unsigned u = d[at] | (d[at + 1] << 8);
        if (u == 0xFFFF) {
            ++glyph;
            inSequence = false;
        } else if (u == 0xFFFE) {
            inSequence = true;
        } else if (!inSequence) {
            p.glyphOf.emplace(static_cast<char32_t>(u), glyph);
        }
    }
    return true;
}

// PSF2: 32-byte header with sizes, a table of UTF-8 code points per glyph (0xFE starts a
// sequence, 0xFF ends the glyph's entry).
bool ParsePsf2(const std::vector<Byte>& d, PsfContents& p) {
    if (d.size() < 32) return false;
    std::uint32_t headerSize = Le32(d, 8), flags = Le32(d, 12), count = Le32(d, 16),
                  charSize = Le32(d, 20), height = Le32(d, 24), width = Le32(d, 28);
    if (count > 65536 || charSize > 4096 || height > 64 || width > 64) return false;
    // Every glyph holds all its rows: a glyph shorter than height rows of width pixels would
    // send the copy past the end of the file's bytes.
    if (charSize < height * ((width + 7) / 8)) return false;
    p.glyphCount = count;
    p.glyphBytes = charSize;
    p.glyphStart = headerSize;
    p.height = static_cast<int>(height);
    p.width = static_cast<int>(width);
    p.hasTable = (flags & 1) != 0;
    std::size_t at = p.glyphStart + p.glyphCount * p.glyphBytes;
    if (headerSize < 32 || at > d.size()) return false;
    if (!p.hasTable) return true;
    std::size_t glyph = 0;
    bool inSequence = false;
    const char* text = reinterpret_cast<const char*>(d.data());
    while (at < d.size() && glyph < p.glyphCount) {
        Byte b = d[at];
        if (b == 0xFF) {
            ++glyph;
            inSequence = false;
            ++at;
        } else if (b == 0xFE) {
            inSequence = true;
            ++at;
        } else {
            cp437::Decoded u = cp437::DecodeUtf8(text, at, d.size());
            if (u.used == 0) return false;
            if (!inSequence) p.glyphOf.emplace(u.cp, glyph);
            at += u.used;
        }
    }
    return true;
}

// PCF (the X server's bitmap format) with a code page 437 encoding: the glyphs are found by
// their code through the encoding table, and each is placed in the 16-line cell by its
// ascent and left bearing. Tables carry their own byte order.
struct PcfReader {
    const std::vector<Byte>& d;
    bool bigEndian = false;
    bool Has(std::size_t at, std::size_t n) const { return at <= d.size() && n <= d.size() - at; }
    std::uint32_t U32(std::size_t at) const {
        return bigEndian
                   ? (std::uint32_t(d[at]) << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3]
                   : Le32(d, at);
    }
    int S16(std::size_t at) const {
        unsigned v = bigEndian ? (d[at] << 8) | d[at + 1] : d[at] | (d[at + 1] << 8);
        return static_cast<std::int16_t>(v);
    }
};

struct PcfMetric {
    int left = 0, ascent = 0;
};

bool ParsePcf(const std::vector<Byte>& d, ConsoleFont& font, std::string& why) {
    constexpr std::uint32_t Accelerators = 1 << 1, Metrics = 1 << 2, Bitmaps = 1 << 3,
                            Encodings = 1 << 5, BdfAccelerators = 1 << 8;
    PcfReader r{d};
    if (!r.Has(0, 8)) return false;
    std::uint32_t tables = Le32(d, 4);
    if (tables > 64 || !r.Has(8, tables * 16)) return false;
    std::map<std::uint32_t, std::size_t> offsetOf;
    for (std::uint32_t t = 0; t < tables; ++t) {
        std::size_t at = 8 + t * 16;
        offsetOf[Le32(d, at)] = Le32(d, at + 12);
    }
    // Each table begins with its format: byte order bit 2, row padding in bits 0..1.
    auto open = [&](std::uint32_t type, std::size_t& at, std::uint32_t& format) {
        auto it = offsetOf.find(type);
        if (it == offsetOf.end() || !r.Has(it->second, 4)) return false;
        at = it->second;
        format = Le32(d, at);
        r.bigEndian = (format & 4) != 0;
        at += 4;
        return true;
    };
    std::size_t at = 0;
    std::uint32_t format = 0;
    if (!open(BdfAccelerators, at, format) && !open(Accelerators, at, format)) return false;
    if (!r.Has(at, 16)) return false;
    // Signed 32-bit values: added as 64-bit, so that no pair of them can overflow.
    const std::int64_t ascent = static_cast<std::int32_t>(r.U32(at + 8));
    const std::int64_t descent = static_cast<std::int32_t>(r.U32(at + 12));
    if (ascent + descent != GlyphHeight) {
        why = "Zeichenhöhe " + std::to_string(ascent + descent) + " statt 16";
        return false;
    }
    // A cell font's baseline lies inside the cell.
    if (ascent < 0 || ascent > GlyphHeight) return false;
    const int fontAscent = static_cast<int>(ascent);

    std::vector<PcfMetric> metrics;
    if (!open(Metrics, at, format)) return false;
    if (format & 0x100) {  // compressed: five bytes a glyph, each offset by 0x80
        if (!r.Has(at, 2)) return false;
        int n = r.S16(at);
        at += 2;
        if (n < 0 || !r.Has(at, std::size_t(n) * 5)) return false;
        for (int i = 0; i < n; ++i, at += 5) metrics.push_back({d[at] - 0x80, d[at + 3] - 0x80});
    } else {
        if (!r.Has(at, 4)) return false;
        std::uint32_t n = r.U32(at);
        at += 4;
        if (n > 65536 || !r.Has(at, std::size_t(n) * 12)) return false;
        for (std::uint32_t i = 0; i < n; ++i, at += 12)
            metrics.push_back({r.S16(at), r.S16(at + 6)});
    }

    if (!open(Bitmaps, at, format)) return false;
    if ((format & 8) == 0) return false;  // least significant bit first: not in use for fonts
    std::size_t pad = std::size_t(1) << (format & 3);
    // With units of several bytes in little-endian order, a row's first byte is the unit's last.
    std::size_t unit = std::size_t(1) << ((format >> 4) & 3);
    std::size_t firstByte = !r.bigEndian && unit > 1 && unit <= pad ? unit - 1 : 0;
    if (!r.Has(at, 4)) return false;
    std::uint32_t glyphs = r.U32(at);
    at += 4;
    if (glyphs != metrics.size() || !r.Has(at, glyphs * 4 + 16)) return false;
    std::size_t offsets = at, data = at + glyphs * 4 + 16;

    if (!open(Encodings, at, format) || !r.Has(at, 10)) return false;
    int min2 = r.S16(at), max2 = r.S16(at + 2), min1 = r.S16(at + 4), max1 = r.S16(at + 6);
    at += 10;
    if (min1 != 0 || max1 != 0 || min2 < 0 || max2 < min2 ||
        !r.Has(at, std::size_t(max2 - min2 + 1) * 2))
        return false;
    auto glyphOf = [&](int code) {
        int glyph = code >= min2 && code <= max2 ? r.S16(at + std::size_t(code - min2) * 2) : -1;
        return glyph >= 0 && std::uint32_t(glyph) < glyphs ? glyph : -1;
    };
    int missing = 0;
    for (int code = 1; code < 256; ++code) {
        int glyph = glyphOf(code);
        // Terminus draws neither the bullet of 7 nor the two notes of 14: the small bullet of
        // 0xF9 and the single note of 13 stand in for them.
        if (glyph < 0 && code == 7) glyph = glyphOf(0xF9);
        if (glyph < 0 && code == 14) glyph = glyphOf(13);
        if (glyph < 0) {
            if (code != 0xFF) ++missing;
            continue;
        }
        const PcfMetric& m = metrics[std::size_t(glyph)];
        std::size_t start = data + r.U32(offsets + std::size_t(glyph) * 4);
        int firstLine = fontAscent - m.ascent;
        for (int line = 0; line < GlyphHeight; ++line) {
            int source = line - firstLine;
            // One byte covers the eight columns of a cell font; the row is padded to `pad`.
            std::size_t byteAt = start + std::size_t(source) * pad + firstByte;
            Byte bits = source >= 0 && r.Has(byteAt, 1) ? d[byteAt] : 0;
            // A bearing of a whole cell or more moves every pixel out of it.
            font.Rows[code][line] = m.left >= 8 || m.left <= -8 ? 0
                                    : m.left >= 0               ? static_cast<Byte>(bits >> m.left)
                                                  : static_cast<Byte>(bits << -m.left);
        }
    }
    if (missing > 0) {
        why = std::to_string(missing) + " Zeichen der Codeseite 437 " +
              (missing == 1 ? "fehlt" : "fehlen");
        return false;
    }
    return true;
}

void CopyGlyph(const std::vector<Byte>& d, const PsfContents& p, std::size_t glyph,
               std::array<Byte, GlyphHeight>& rows) {
    std::size_t rowBytes = static_cast<std::size_t>((p.width + 7) / 8);
    for (int line = 0; line < GlyphHeight; ++line)
        rows[line] = d[p.glyphStart + glyph * p.glyphBytes + line * rowBytes];
}

}  // namespace

bool ParseConsoleFont(const std::vector<Byte>& d, ConsoleFont& font, std::string& why) {
    if (d.size() >= 4 && d[0] == 0x01 && d[1] == 'f' && d[2] == 'c' && d[3] == 'p') {
        ConsoleFont loaded;
        if (!ParsePcf(d, loaded, why)) {
            if (why.empty()) why = "PCF-Schrift beschädigt";
            return false;
        }
        loaded.Rows[0] = {};
        font = loaded;
        return true;
    }
    PsfContents p;
    bool parsed = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        parsed = ParsePsf1(d, p);
    } else if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
        parsed = ParsePsf2(d, p);
    } else {
        why = "keine PSF- oder PCF-Schrift";
        return false;
    }
    if (!parsed) {
        why = "PSF-Schrift beschädigt";
        return false;
    }
    if (p.height != GlyphHeight || p.width != 8) {
        why = "Zeichen " + std::to_string(p.width) + "x" + std::to_string(p.height) + " statt 8x16";
        return false;
    }
    ConsoleFont loaded;
    if (!p.hasTable) {
        // Without a Unicode table the glyphs are taken as code page 437 in order.
        if (p.glyphCount < 256) {
            why = "weniger als 256 Zeichen";
            return false;
        }
        for (std::size_t c = 0; c < 256; ++c) CopyGlyph(d, p, c, loaded.Rows[c]);
    } else {
        int missing = 0;
        for (int c = 1; c < 256; ++c) {
            auto it = p.glyphOf.find(cp437::Glyphs[c]);
            if (it != p.glyphOf.end()) {
                CopyGlyph(d, p, it->second, loaded.Rows[c]);
            } else if (c != 0xFF) {  // the no-break space may stay blank
                ++missing;
            }
        }
        if (missing > 0) {
            why = std::to_string(missing) + " Zeichen der Codeseite 437 " +
                  (missing == 1 ? "fehlt" : "fehlen");
            return false;
        }
    }
    loaded.Rows[0] = {};  // code 0 shows blank, as on the adapter
    font = loaded;
    return true;
}

bool LoadConsoleFont(const std::string& path, ConsoleFont& font, std::string& reason) {
    std::vector<Byte> d;
    if (!ReadFontFile(path, d)) {
        reason = path + ": nicht lesbar";
        return false;
    }
    std::string why;
    if (ParseConsoleFont(d, font, why)) return true;
    reason = path + ": " + why;
    return false;
}

bool FindConsoleFont(ConsoleFont& font, std::string& message) {
    std::string reason;
    if (const char* named = std::getenv("PRESENTER_FONT"); named && *named) {
        if (LoadConsoleFont(named, font, reason)) return true;
        message = "Bildschirmschrift aus PRESENTER_FONT unbrauchbar: " + reason;
        return false;
    }
    // Terminus in its code page 437 encoding comes first: its licence (SIL Open Font License)
    // lets every exported show carry it; the console-data font (GPL) stays as a fallback.
    static const char* const places[] = {
        "/usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz",
        "/usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf",  // unpacked, as in the browser
        "/usr/share/consolefonts/default8x16.psf.gz",
        "/usr/share/kbd/consolefonts/default8x16.psf.gz",
        "/usr/share/consolefonts/default8x16.psf",
        "/usr/share/kbd/consolefonts/default8x16.psf",
    };
    for (const char* place : places)
        if (LoadConsoleFont(place, font, reason)) return true;
    message =
        "Keine Bildschirmschrift gefunden: /usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz fehlt "
        "(Debian-Paket xfonts-terminus-dos); PRESENTER_FONT kann eine andere 8x16-Schrift nennen";
    return false;
}
