#include "formats/ArtFiles.h"

#include <algorithm>
#include <cctype>

#include "formats/AnsiArt.h"
#include "formats/BinArt.h"
#include "formats/Sauce.h"

namespace {

constexpr long DefaultAnsiWidth = ScreenCols;
constexpr long DefaultBinWidth = 160;  // the width of BIN files that do not say theirs
constexpr std::size_t LookedAtForEscapes = 4096;

bool IsProjectFile(std::span<const Byte> b) {
    // The first line of a project file is its mark "ZOK".
    return b.size() >= 3 && b[0] == 'Z' && b[1] == 'O' && b[2] == 'K' &&
           (b.size() == 3 || b[3] == '\r' || b[3] == 26);
}

// A sequence of the kind art files use (ESC [ digits, semicolons and colons, then one of the
// letters drawn on), in text without zero bytes: binary files seldom pass both.
bool HasArtEscapes(std::span<const Byte> b) {
    const std::size_t n = std::min(b.size(), LookedAtForEscapes);
    if (std::find(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n), 0) !=
        b.begin() + static_cast<std::ptrdiff_t>(n))
        return false;
    for (std::size_t i = 0; i + 2 < n; ++i) {
        if (b[i] != 27 || b[i + 1] != '[') continue;
        std::size_t j = i + 2;
        while (j < n && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';' || b[j] == ':')) ++j;
        if (j < n &&
            std::string_view("mHfABCDJsu").find(static_cast<char>(b[j])) != std::string_view::npos)
            return true;
    }
    return false;
}

// A BIN file without its width: 160 columns as BIN files have them, unless the pairs fill
// no whole row of 160 and do fill rows of 80 (a screen dump of 80x25 is 4000 bytes).
long BinWidthBySize(std::size_t bytes) {
    const std::size_t pairs = bytes / 2;
    if (pairs % DefaultBinWidth != 0 && pairs % ScreenCols == 0) return ScreenCols;
    return DefaultBinWidth;
}

std::string NoWidthNotice(long width) {
    return "Der SAUCE-Eintrag nennt keine Breite: gelesen mit " + std::to_string(width) +
           " Spalten.";
}

ArtFormat ByExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos)
        return ArtFormat::None;
    std::string ext(name.substr(dot + 1));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "ans" || ext == "asc" || ext == "diz") return ArtFormat::Ansi;
    if (ext == "bin") return ArtFormat::Bin;
    if (ext == "xb") return ArtFormat::XBin;
    return ArtFormat::None;
}

}  // namespace

ArtFormat DetectArtFormat(std::span<const Byte> bytes, std::string_view fileName) {
    if (IsProjectFile(bytes)) return ArtFormat::None;
    // The record first: a BIN page may well begin with the letters of the XBin magic.
    const SauceInfo sauce = ReadSauce(bytes);
    if (sauce.Present) {
        if (sauce.DataType == SauceType::Character && sauce.FileType <= 2) return ArtFormat::Ansi;
        if (sauce.DataType == SauceType::BinaryText) return ArtFormat::Bin;
    }
    XBinHeader header;
    if (ReadXBinHeader(bytes, header)) return ArtFormat::XBin;
    if (HasArtEscapes(bytes)) return ArtFormat::Ansi;
    return ByExtension(fileName);
}

bool ReadArt(std::span<const Byte> bytes, ArtFormat format, ArtPages& out) {
    out = ArtPages{};
    const SauceInfo sauce = ReadSauce(bytes);
    const auto data = bytes.first(sauce.DataEnd);
    const bool ansiSauce = sauce.Present && sauce.DataType == SauceType::Character;
    const bool binSauce = sauce.Present && sauce.DataType == SauceType::BinaryText;
    bool ice = (ansiSauce || binSauce) && (sauce.Flags & SauceNonBlink);
    // A record of the file's kind that names no width is told; the rest of it still counts.
    const bool ownRecord =
        (format == ArtFormat::Ansi && ansiSauce) || (format == ArtFormat::Bin && binSauce);
    long width = ownRecord ? SauceWidth(sauce) : 0;
    if (width == 0) {
        width = format == ArtFormat::Bin ? BinWidthBySize(data.size()) : DefaultAnsiWidth;
        if (ownRecord) out.Notices.push_back(NoWidthNotice(width));
    }
    ArtCanvas canvas;
    switch (format) {
        case ArtFormat::Ansi:
            DrawAnsiArt(data, width, canvas);
            break;
        case ArtFormat::Bin:
            DrawBinArt(data, width, canvas);
            break;
        case ArtFormat::XBin: {
            XBinHeader header;
            if (!ReadXBinHeader(data, header)) return false;
            DrawXBinArt(data, header, canvas);
            ice = (header.Flags & XBinFlag::NonBlink) != 0;
            canvas.Finish(out, ice);
            if (header.Flags & XBinFlag::Palette) out.Notices.push_back(ArtNotice::PaletteNotUsed);
            if (header.Flags & XBinFlag::Font) out.Notices.push_back(ArtNotice::FontNotUsed);
            out.Title = sauce.Title;
            return true;
        }
        case ArtFormat::None:
            return false;
    }
    canvas.Finish(out, ice);
    out.Title = sauce.Title;
    return true;
}
