#include "platform/raster/ConsoleFont.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/Cp437.h"

namespace {

// A whole file, through zlib so that a gzip-compressed font reads like a plain one.
bool ReadWholeFile(const std::string& path, std::vector<Byte>& data) {
    struct GzCloser {
        void operator()(gzFile_s* f) const { gzclose(f); }
    };
    std::unique_ptr<gzFile_s, GzCloser> file(gzopen(path.c_str(), "rb"));
    if (!file) return false;
    Byte buffer[16384];
    for (;;) {
        int n = gzread(file.get(), buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        data.insert(data.end(), buffer, buffer + n);
        if (data.size() > (16u << 20)) return false;  // no console font is this large
    }
}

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

void CopyGlyph(const std::vector<Byte>& d, const PsfContents& p, std::size_t glyph,
               std::array<Byte, GlyphHeight>& rows) {
    std::size_t rowBytes = static_cast<std::size_t>((p.width + 7) / 8);
    for (int line = 0; line < GlyphHeight; ++line)
        rows[line] = d[p.glyphStart + glyph * p.glyphBytes + line * rowBytes];
}

}  // namespace

bool LoadConsoleFont(const std::string& path, ConsoleFont& font, std::string& reason) {
    std::vector<Byte> d;
    if (!ReadWholeFile(path, d)) {
        reason = path + ": nicht lesbar";
        return false;
    }
    PsfContents p;
    bool parsed = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        parsed = ParsePsf1(d, p);
    } else if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
        parsed = ParsePsf2(d, p);
    } else {
        reason = path + ": keine PSF-Schrift";
        return false;
    }
    if (!parsed) {
        reason = path + ": PSF-Schrift beschädigt";
        return false;
    }
    if (p.height != GlyphHeight || p.width != 8) {
        reason = path + ": Zeichen " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                 " statt 8x16";
        return false;
    }
    ConsoleFont loaded;
    if (!p.hasTable) {
        // Without a Unicode table the glyphs are taken as code page 437 in order.
        if (p.glyphCount < 256) {
            reason = path + ": weniger als 256 Zeichen";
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
            reason = path + ": " + std::to_string(missing) + " Zeichen der Codeseite 437 " +
                     (missing == 1 ? "fehlt" : "fehlen");
            return false;
        }
    }
    loaded.Rows[0] = {};  // code 0 shows blank, as on the adapter
    font = loaded;
    return true;
}

bool FindConsoleFont(ConsoleFont& font, std::string& message) {
    std::string reason;
    if (const char* named = std::getenv("PRESENTER_FONT"); named && *named) {
        if (LoadConsoleFont(named, font, reason)) return true;
        message = "Bildschirmschrift aus PRESENTER_FONT unbrauchbar: " + reason;
        return false;
    }
    static const char* const places[] = {
        "/usr/share/consolefonts/default8x16.psf.gz",
        "/usr/share/kbd/consolefonts/default8x16.psf.gz",
        "/usr/share/consolefonts/default8x16.psf",
        "/usr/share/kbd/consolefonts/default8x16.psf",
    };
    for (const char* place : places)
        if (LoadConsoleFont(place, font, reason)) return true;
    message =
        "Keine Bildschirmschrift gefunden: /usr/share/consolefonts/default8x16.psf.gz fehlt "
        "(Debian-Paket console-data); PRESENTER_FONT kann eine andere 8x16-PSF-Schrift nennen";
    return false;
}
