// A page as BIN (its 4000 bytes) and as XBin (80x25, run-length compressed, no palette
// and no font of its own), each with a SAUCE record.
#include "formats/BinArt.h"
#include "formats/Sauce.h"

namespace {

constexpr int Cells = ScreenCols * ScreenRows;
constexpr int MaxRun = 64;

void AppendSauce(std::vector<Byte>& bytes, const SauceFields& fields) {
    const auto sauce = MakeSauce(fields);
    bytes.insert(bytes.end(), sauce.begin(), sauce.end());
}

// The length of the run from cell i whose cells agree with it in what `same` compares,
// within the row of cell i.
template <typename Same>
int RunLength(const ScreenImage& p, int i, int rowEnd, Same same) {
    int j = i + 1;
    while (j < rowEnd && j - i < MaxRun && same(p, i, j)) ++j;
    return j - i;
}
bool SameChar(const ScreenImage& p, int a, int b) {
    return p[2 * a] == p[2 * b];
}
bool SameAttr(const ScreenImage& p, int a, int b) {
    return p[2 * a + 1] == p[2 * b + 1];
}
bool SameCell(const ScreenImage& p, int a, int b) {
    return SameChar(p, a, b) && SameAttr(p, a, b);
}

// Greedy runs, each within its row as the format has them: repeated cells first, then
// repeated characters or attributes, the rest as plain pairs.
void Compress(const ScreenImage& p, std::vector<Byte>& out) {
    for (int i = 0; i < Cells;) {
        const int rowEnd = (i / ScreenCols + 1) * ScreenCols;
        const int cells = RunLength(p, i, rowEnd, SameCell);
        const int chars = RunLength(p, i, rowEnd, SameChar);
        const int attrs = RunLength(p, i, rowEnd, SameAttr);
        if (cells >= 2) {
            out.push_back(static_cast<Byte>(0xC0 | (cells - 1)));
            out.push_back(p[2 * i]);
            out.push_back(p[2 * i + 1]);
            i += cells;
        } else if (chars >= 2 && chars >= attrs) {
            out.push_back(static_cast<Byte>(0x40 | (chars - 1)));
            out.push_back(p[2 * i]);
            for (int k = 0; k < chars; ++k) out.push_back(p[2 * (i + k) + 1]);
            i += chars;
        } else if (attrs >= 2) {
            out.push_back(static_cast<Byte>(0x80 | (attrs - 1)));
            out.push_back(p[2 * i + 1]);
            for (int k = 0; k < attrs; ++k) out.push_back(p[2 * (i + k)]);
            i += attrs;
        } else {
            int j = i + 1;
            while (j < rowEnd && j - i < MaxRun &&
                   !(j + 1 < rowEnd && (SameChar(p, j, j + 1) || SameAttr(p, j, j + 1))))
                ++j;
            out.push_back(static_cast<Byte>(j - i - 1));
            out.insert(out.end(), p.begin() + 2 * i, p.begin() + 2 * j);
            i = j;
        }
    }
}

}  // namespace

std::vector<Byte> WriteBinArt(const ScreenImage& page, std::string_view title) {
    std::vector<Byte> bytes(page.begin(), page.end());
    AppendSauce(bytes, {.Title = title,
                        .FileSize = static_cast<std::uint32_t>(page.size()),
                        .DataType = SauceType::BinaryText,
                        .FileType = ScreenCols / 2,
                        .Flags = SauceNinePixels});
    return bytes;
}

std::vector<Byte> WriteXBinArt(const ScreenImage& page, std::string_view title) {
    std::vector<Byte> bytes = {
        'X', 'B', 'I', 'N', 0x1A, ScreenCols, 0, ScreenRows, 0, 16, XBinFlag::Compressed};
    Compress(page, bytes);
    AppendSauce(bytes, {.Title = title,
                        .FileSize = static_cast<std::uint32_t>(bytes.size()),
                        .DataType = SauceType::XBin,
                        .TInfo1 = ScreenCols,
                        .TInfo2 = ScreenRows});
    return bytes;
}
