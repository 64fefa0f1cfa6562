// A page as ANSI art that art readers draw cell for cell and that a terminal shows with
// the same layout: colour changes as short SGR sequences, a row that ends early with a
// line end, a full row without one (the wrap after the last column does it).
#include <algorithm>
#include <string>

#include "formats/AnsiArt.h"
#include "formats/ArtFiles.h"
#include "formats/Sauce.h"

namespace {

struct Pen {
    Byte Fg = 7, Bg = 0;
    bool Bold = false, Blink = false;
    bool operator==(const Pen&) const = default;
};

Pen PenOf(Byte attr) {
    return Pen{static_cast<Byte>(attr & 7), static_cast<Byte>((attr >> 4) & 7), (attr & 8) != 0,
               (attr & 0x80) != 0};
}

// The shorter of the change from the pen in use and the change after a reset; bold and
// blink can only be switched off by the reset (the sequences every reader knows).
std::string Changes(const Pen& from, const Pen& to) {
    std::string params;
    const auto add = [&](int p) {
        if (!params.empty()) params += ';';
        params += std::to_string(p);
    };
    if (to.Bold && !from.Bold) add(1);
    if (to.Blink && !from.Blink) add(5);
    if (to.Fg != from.Fg) add(30 + AnsiColour(to.Fg));
    if (to.Bg != from.Bg) add(40 + AnsiColour(to.Bg));
    return params;
}

void ChangePen(std::string& out, Pen& pen, const Pen& want) {
    if (pen == want) return;
    std::string reset = Changes(Pen{}, want);
    reset = reset.empty() ? "0" : "0;" + reset;
    const bool canKeep = !(pen.Bold && !want.Bold) && !(pen.Blink && !want.Blink);
    const std::string keep = Changes(pen, want);
    out += "\x1b[" + (canKeep && keep.size() <= reset.size() ? keep : reset) + "m";
    pen = want;
}

// Line feed, carriage return, tab, escape and the end-of-file character move or stop
// every reader: such a cell is written as a blank in its colours.
bool ReaderControl(Byte ch) {
    return std::find(AnsiBlankedChars.begin(), AnsiBlankedChars.end(), ch) !=
           AnsiBlankedChars.end();
}
// The other control codes are glyphs to art readers but act in a terminal (a backspace
// moves, a bell does not advance): written between saving and restoring the cursor.
bool TerminalControl(Byte ch) {
    return ch < 32 || ch == 127;
}

}  // namespace

void CountAnsiBlanked(const ScreenImage& page, std::array<long, 5>& counts) {
    for (std::size_t at = 0; at < page.size(); at += 2)
        for (std::size_t k = 0; k < AnsiBlankedChars.size(); ++k)
            if (page[at] == AnsiBlankedChars[k]) ++counts[k];
}

std::vector<Byte> WriteAnsiArt(const ScreenImage& page, std::string_view title) {
    std::string out = "\x1b[0m";
    Pen pen;
    bool afterFullRow = false;
    for (int row = 0; row < ScreenRows; ++row) {
        const Byte* cells = page.data() + row * ScreenCols * 2;
        int count = 0;
        for (int c = 0; c < ScreenCols; ++c)
            if (cells[2 * c] != ' ' || cells[2 * c + 1] != 7) count = c + 1;
        // A line end right after a full row would skip a row in a terminal but not in an
        // art reader; the last row is drawn so that readers see 25 rows.
        if (count == 0 && (afterFullRow || row == ScreenRows - 1)) count = 1;
        bool lineEnded = false;
        for (int c = 0; c < count; ++c) {
            const Byte ch = cells[2 * c];
            ChangePen(out, pen, PenOf(cells[2 * c + 1]));
            if (ReaderControl(ch)) {
                out += ' ';
            } else if (TerminalControl(ch)) {
                out += "\x1b[s";
                out += static_cast<char>(ch);
                out += "\x1b[u";
                if (c < ScreenCols - 1) {
                    out += "\x1b[C";
                } else if (row < ScreenRows - 1) {
                    out += "\r\n";  // both are in the last column, neither has wrapped
                    lineEnded = true;
                }
            } else {
                out += static_cast<char>(ch);
            }
        }
        afterFullRow = count == ScreenCols && !lineEnded;
        if (count < ScreenCols && row < ScreenRows - 1) {
            // A terminal that scrolls fills the new row with the background in use.
            if (pen.Bg != 0) ChangePen(out, pen, Pen{});
            out += "\r\n";
        }
    }
    out += "\x1b[0m";
    std::vector<Byte> bytes(out.begin(), out.end());
    const auto sauce = MakeSauce({.Title = title,
                                  .FileSize = static_cast<std::uint32_t>(out.size()),
                                  .DataType = SauceType::Character,
                                  .FileType = 1,
                                  .TInfo1 = ScreenCols,
                                  .TInfo2 = ScreenRows,
                                  .Flags = SauceNinePixels});
    bytes.insert(bytes.end(), sauce.begin(), sauce.end());
    return bytes;
}
