#include "formats/AnsiArt.h"

#include <algorithm>
#include <array>

namespace {

constexpr Byte Esc = 27;
constexpr Byte EndOfFile = 26;
constexpr int MaxParams = 16;
constexpr long MaxNumber = 9999;  // larger parameters act as this

struct Pen {
    Byte Fg = 7, Bg = 0;  // attribute order
    bool Bold = false, Blink = false, Inverse = false;

    Byte Attr() const {
        Byte fg = Fg, bg = Bg;
        if (Inverse) std::swap(fg, bg);
        return static_cast<Byte>(fg | (Bold ? 8 : 0) | (bg << 4) | (Blink ? 0x80 : 0));
    }
};

struct Sequence {
    std::array<long, MaxParams> Params{};
    // A parameter with sub-parameters after colons (38:2:255:0:0, a colour of a larger
    // palette with all of it inside; 4:3, a kind of underline): none of ours, not acted on.
    std::array<bool, MaxParams> HasSub{};
    int Count = 0;         // parameters given (an empty one counts as 0)
    bool Private = false;  // a "?" or another marker: none of ours
    Byte Final = 0;
    long Param(int i, long fallback) const {
        return i < Count && Params[static_cast<std::size_t>(i)] > 0
                   ? Params[static_cast<std::size_t>(i)]
                   : fallback;
    }
};

// Reads a control sequence after ESC [; at is on the first byte after the bracket and ends
// after the sequence. False when the bytes end or break off before a final byte.
bool ReadSequence(std::span<const Byte> d, std::size_t& at, Sequence& s) {
    bool started = false, sub = false;
    long number = 0;
    const auto endParam = [&] {
        if (s.Count < MaxParams) {
            s.HasSub[static_cast<std::size_t>(s.Count)] = sub;
            s.Params[static_cast<std::size_t>(s.Count++)] = number;
        }
        number = 0;
        sub = false;
    };
    for (; at < d.size(); ++at) {
        const Byte b = d[at];
        if (sub && b >= '0' && b <= '9') {
            continue;  // a sub-parameter's digits
        } else if (b >= '0' && b <= '9') {
            number = std::min(MaxNumber, number * 10 + (b - '0'));
            started = true;
        } else if (b == ':') {
            sub = started = true;
        } else if (b == ';') {
            endParam();
            started = true;
        } else if (b >= 0x3C && b <= 0x3F) {
            s.Private = true;
        } else if (b >= 0x20 && b <= 0x2F) {
            s.Private = true;  // intermediate bytes: no sequence of ours has them
        } else if (b >= 0x40 && b <= 0x7E) {
            if (started) endParam();
            s.Final = b;
            ++at;
            return true;
        } else {
            return false;  // a byte no sequence holds: the sequence is dropped before it
        }
    }
    return false;
}

void SelectGraphics(const Sequence& s, Pen& pen) {
    if (s.Count == 0) pen = Pen{};
    for (int i = 0; i < s.Count; ++i) {
        const long p = s.Params[static_cast<std::size_t>(i)];
        if (s.HasSub[static_cast<std::size_t>(i)])
            continue;
        else if (p == 0)
            pen = Pen{};
        else if (p == 1)
            pen.Bold = true;
        else if (p == 5)
            pen.Blink = true;
        else if (p == 7)
            pen.Inverse = true;
        else if (p == 27)
            pen.Inverse = false;
        else if (p >= 30 && p <= 37)
            pen.Fg = AnsiColour(static_cast<Byte>(p - 30));
        else if (p >= 40 && p <= 47)
            pen.Bg = AnsiColour(static_cast<Byte>(p - 40));
        else if ((p == 38 || p == 48) && i + 1 < s.Count)
            // A colour of a larger palette: its numbers are no attributes of their own.
            i += s.Params[static_cast<std::size_t>(i + 1)] == 5 ? 2 : 4;
    }
}

// The strings of a terminal (OSC after ESC ], DCS after ESC P, and SOS, PM, APC) hold
// nothing to draw. They end, as in a terminal, at the string terminator ESC \, at the bell
// (OSC only), at CAN or SUB, or at an escape that begins the next sequence. `at` is on the
// byte after the introducer and ends after the string.
bool IsStringIntroducer(Byte b) {
    return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}
void SkipString(std::span<const Byte> d, std::size_t& at, bool bellEnds) {
    constexpr Byte Bell = 7, Cancel = 0x18;
    for (; at < d.size(); ++at) {
        const Byte b = d[at];
        if ((b == Bell && bellEnds) || b == Cancel) {
            ++at;
            return;
        }
        if (b == EndOfFile) return;  // the art ends there
        if (b == Esc) {
            if (at + 1 < d.size() && d[at + 1] == '\\') at += 2;
            return;
        }
    }
}

}  // namespace

void DrawAnsiArt(std::span<const Byte> d, long width, ArtCanvas& canvas) {
    width = std::max(1L, width);
    Pen pen;
    long col = 0, row = 0, savedCol = 0, savedRow = 0;
    // The cursor never goes further down than the canvas keeps (and a little).
    const auto down = [&](long n) { row = std::min(row + n, MaxArtRows); };
    for (std::size_t at = 0; at < d.size();) {
        const Byte b = d[at];
        if (b == EndOfFile) break;
        if (b == '\r') {
            ++at;
        } else if (b == '\n') {
            ++at;
            col = 0;
            down(1);
        } else if (b == '\t') {
            ++at;
            col = std::min((col / 8 + 1) * 8, width - 1);
        } else if (b == Esc) {
            ++at;
            if (at >= d.size()) break;
            if (IsStringIntroducer(d[at])) {
                const bool osc = d[at] == ']';
                SkipString(d, ++at, osc);
                continue;
            }
            if (d[at] != '[') {
                // Another escape (a character set, say): its intermediate bytes and the
                // byte that ends it are skipped.
                while (at < d.size() && d[at] >= 0x20 && d[at] <= 0x2F) ++at;
                if (at < d.size() && d[at] >= 0x30 && d[at] <= 0x7E) ++at;
                continue;
            }
            ++at;
            Sequence s;
            if (!ReadSequence(d, at, s) || s.Private) continue;
            switch (s.Final) {
                case 'A':
                    row = std::max(0L, row - s.Param(0, 1));
                    break;
                case 'B':
                    down(s.Param(0, 1));
                    break;
                case 'C':
                    col = std::min(width - 1, col + s.Param(0, 1));
                    break;
                case 'D':
                    col = std::max(0L, col - s.Param(0, 1));
                    break;
                case 'H':
                case 'f':
                    row = std::min(s.Param(0, 1) - 1, MaxArtRows);
                    col = std::min(width - 1, s.Param(1, 1) - 1);
                    break;
                case 's':
                    savedCol = col;
                    savedRow = row;
                    break;
                case 'u':
                    col = savedCol;
                    row = savedRow;
                    break;
                case 'J':
                    if (s.Param(0, 0) == 2) {
                        canvas.Clear();
                        col = row = 0;
                    }
                    break;
                case 'm':
                    SelectGraphics(s, pen);
                    break;
                default:
                    break;  // not drawn, not acted on
            }
        } else {
            ++at;
            canvas.Put(col, row, b, pen.Attr());
            // Art files rely on the wrap after the last column.
            if (++col >= width) {
                col = 0;
                down(1);
            }
        }
    }
}
