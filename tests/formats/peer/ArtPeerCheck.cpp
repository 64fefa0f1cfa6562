// A peer renderer against our writers: art files made here are read into a page, the page
// is written as ANSI art and XBin, and `ansilove -b 9` draws the file the page came from
// and each file written from it; the pictures must agree pixel for pixel (ImageMagick's
// `compare -metric AE`). Usage: art_peer_check WORK_DIR. Exit 77 without the tools.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "formats/ArtFiles.h"
#include "formats/Sauce.h"

namespace fs = std::filesystem;

namespace {

std::string Run(const std::string& command, int& status) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    status = ::pclose(p);
    return out;
}

bool Have(const std::string& tool) {
    int status = 0;
    Run("command -v " + tool, status);
    return status == 0;
}

void Save(const fs::path& p, const std::vector<Byte>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<Byte> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// ANSI art over all 25 rows: every colour pair with and without bold, blink and inverse,
// moves, saved positions, a full row that wraps, an unknown sequence, control glyphs and
// tabs from multiples of 8 (where every reader agrees). Drawn with bright backgrounds for
// blink, ansilove swaps the colours of inverse text after brightening the background, we
// before: such cells are left out where the pictures are drawn that way.
std::vector<Byte> AnsiSource(bool inverseBlinks) {
    const std::string e = "\x1b[";
    std::string a = e + "0m" + e + "2J";
    for (int fg = 0; fg < 8; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            const std::string colours = std::to_string(30 + fg) + ";" + std::to_string(40 + bg);
            a += e + "0;" + colours + "m" + static_cast<char>('a' + bg) + e + "1m" +
                 static_cast<char>('A' + bg) + e + "5m\xdb";
            if (!inverseBlinks) a += e + "0;1;" + colours + "m";
            a += e + "7m\xb1" + e + "27m\xc4";
        }
        a += e + "0m\r\n";
    }
    a += e + "12;1H" + e + "1;33;44m" + std::string(80, '\xcd');  // wraps to row 13
    a += e + "0;32mnach dem Umbruch" + e + "s" + e + "20;70H" + e + "35mhier" + e + "u+";
    a += e + "15;10H" + e + "?7h\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x7f";
    a += e + "16;1H\tTabellen\t" + e + "3D<" + e + "2A^" + e + "4B_" + e + "5C>";
    a += e + "25;1H" + e + "0;1;37;41m Ende " + e +
         "0m\x1a"
         "nicht mehr";
    return Bytes(a);
}

// XBin of 80x25, compressed, with each kind of run crossing row ends. The five characters
// that move readers of ANSI art are blanks in ANSI art written from it: `controls` says
// whether they are there.
bool MovesAnsiReaders(int ch) {
    return ch == 9 || ch == 10 || ch == 13 || ch == 26 || ch == 27;
}
std::vector<Byte> XBinSource(bool controls) {
    std::vector<Byte> b = {'X', 'B', 'I', 'N', 0x1A, 80, 0, 25, 0, 16, 0x04};
    int cells = 0;
    for (int k = 0; cells < 2000; ++k) {
        const int n = std::min(64, 2000 - cells);
        const int count = std::min(n, 5 + (k * 7) % 60);
        switch (k % 4) {
            case 0:
                b.push_back(static_cast<Byte>(count - 1));
                for (int i = 0; i < count; ++i) {
                    const int ch = cells + i;
                    b.push_back(
                        static_cast<Byte>(!controls && MovesAnsiReaders(ch % 256) ? '#' : ch));
                    b.push_back(static_cast<Byte>((cells + i) * 3));
                }
                break;
            case 1:
                b.push_back(static_cast<Byte>(0x40 | (count - 1)));
                b.push_back(static_cast<Byte>(0xB0 + k % 3));
                for (int i = 0; i < count; ++i) b.push_back(static_cast<Byte>(i * 17 + k));
                break;
            case 2:
                b.push_back(static_cast<Byte>(0x80 | (count - 1)));
                b.push_back(static_cast<Byte>(k * 5));
                for (int i = 0; i < count; ++i) b.push_back(static_cast<Byte>('A' + i % 26));
                break;
            default:
                b.push_back(static_cast<Byte>(0xC0 | (count - 1)));
                b.push_back(static_cast<Byte>(0xC0 + k % 32));  // the ninth column repeats
                b.push_back(static_cast<Byte>(0x1F + k));
                break;
        }
        cells += count;
    }
    return b;
}

// The 4000 bytes of an 80x25 BIN followed by its record.
std::vector<Byte> WithBinRecord(std::vector<Byte> b, std::string_view title) {
    const auto sauce = MakeSauce({.Title = title,
                                  .FileSize = 4000,
                                  .DataType = SauceType::BinaryText,
                                  .FileType = 40,
                                  .Flags = SauceNinePixels});
    b.insert(b.end(), sauce.begin(), sauce.end());
    return b;
}

// BIN of 80x25 by its record: every character and attribute but the five that move
// readers of ANSI art, so that both written files can be checked against it.
std::vector<Byte> BinSource() {
    std::vector<Byte> b;
    for (int i = 0; i < 2000; ++i) {
        Byte ch = static_cast<Byte>(i % 256);
        if (MovesAnsiReaders(ch)) ch = '#';
        b.push_back(ch);
        b.push_back(static_cast<Byte>((i / 3) % 256));
    }
    return WithBinRecord(b, "Quelle");
}

// BIN of 80x25 whose rows run on into the next one at every row end (the same cell, the
// same character, the same attribute, in turn): the XBin written from it ends a run at each.
std::vector<Byte> RowEndSource() {
    std::vector<Byte> b;
    for (int row = 0; row < 25; ++row)
        for (int c = 0; c < 80; ++c) {
            const int kind = row % 3;
            const bool edge = c < 6 || c >= 74;
            b.push_back(edge && kind != 2 ? 0xB1 : static_cast<Byte>('a' + c % 26));
            b.push_back(edge && kind != 1 ? 0x1E : static_cast<Byte>(c * 3 % 128));
        }
    return WithBinRecord(b, "Zeilenenden");
}

// Draws the file; false when ansilove failed.
bool Draw(const fs::path& art, const fs::path& png, const std::string& options) {
    int status = 0;
    const std::string out =
        Run("ansilove -q " + options + " -o '" + png.string() + "' '" + art.string() + "'", status);
    if (status != 0 || !fs::exists(png)) {
        std::cerr << "ansilove failed on " << art << ": " << out;
        return false;
    }
    return true;
}

// The number of pixels that differ, or -1 when the pictures do not even have one size.
long Differing(const fs::path& a, const fs::path& b) {
    int status = 0;
    const std::string sizes =
        Run("identify -format '%wx%h ' '" + a.string() + "' '" + b.string() + "'", status);
    const auto blank = sizes.find(' ');
    if (status != 0 || blank == std::string::npos ||
        sizes.substr(0, blank) != sizes.substr(blank + 1, blank)) {
        std::cerr << "sizes differ: " << sizes << "\n";
        return -1;
    }
    const std::string ae =
        Run("compare -metric AE '" + a.string() + "' '" + b.string() + "' null:", status);
    return std::atol(ae.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: art_peer_check WORK_DIR\n";
        return 2;
    }
    if (!Have("ansilove") || !Have("compare") || !Have("identify")) {
        std::cerr << "ansilove or ImageMagick is missing: skipped\n";
        return 77;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    // Both pictures of a pair are drawn the same way: ansilove draws XBin 8 pixels wide
    // whatever it is told, and BIN files 160 columns wide unless told otherwise.
    struct Source {
        const char* Name;
        std::vector<Byte> Bytes;
        ArtFormat Format;
        std::string Options;  // for this file only
        // Extension and the way both are drawn. ansilove draws XBin 8 pixels wide and with
        // attribute bit 7 as a bright background whatever it is told, so the pictures of
        // ANSI art beside it are drawn so too; BIN it draws with bit 7 over black as dark
        // grey unless bit 7 means bright backgrounds (-i).
        std::vector<std::pair<const char*, const char*>> Exports;
    };
    const std::vector<Source> sources = {
        {"quelle.ans", AnsiSource(true), ArtFormat::Ansi, "", {{"ans", "-b 9"}}},
        {"quelle-2.ans",
         AnsiSource(false),
         ArtFormat::Ansi,
         "",
         {{"ans", "-b 9 -i"}, {"xb", "-b 8 -i"}}},
        {"quelle.xb", XBinSource(true), ArtFormat::XBin, "", {{"xb", "-b 9"}}},
        {"quelle-2.xb", XBinSource(false), ArtFormat::XBin, "", {{"ans", "-b 8 -i"}}},
        {"quelle.bin",
         BinSource(),
         ArtFormat::Bin,
         "-c 80",
         {{"ans", "-b 9 -i"}, {"xb", "-b 8 -i"}}},
        {"zeilenenden.bin", RowEndSource(), ArtFormat::Bin, "-c 80", {{"xb", "-b 8 -i"}}}};
    int failures = 0;
    for (const Source& s : sources) {
        const fs::path art = dir / s.Name;
        Save(art, s.Bytes);
        ArtPages pages;
        if (!ReadArt(s.Bytes, s.Format, pages) || pages.Pages.size() != 1) {
            std::cerr << s.Name << ": not read as one page\n";
            ++failures;
            continue;
        }
        for (const auto& [ext, how] : s.Exports) {
            const std::string e = ext;
            const fs::path drawn = dir / (std::string(s.Name) + "-" + e + ".png");
            if (!Draw(art, drawn, std::string(how) + " " + s.Options)) return 1;
            const fs::path out = dir / (std::string(s.Name) + "." + e);
            Save(out, e == "ans" ? WriteAnsiArt(pages.Pages[0], "Probe")
                                 : WriteXBinArt(pages.Pages[0], "Probe"));
            const fs::path png = dir / (out.filename().string() + ".png");
            if (!Draw(out, png, how)) return 1;
            const long d = Differing(drawn, png);
            std::cout << s.Name << " -> ." << e << " (ansilove " << how << "): " << d
                      << " pixels differ\n";
            if (d != 0) ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
