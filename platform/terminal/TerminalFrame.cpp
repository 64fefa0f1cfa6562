#include "platform/terminal/TerminalFrame.h"

#include <cstring>
#include <string_view>

#include "platform/Cp437.h"

namespace {

void AppendNumber(std::string& out, int n) {
    out += std::to_string(n);
}

void AppendColour(std::string& out, ColourDepth depth, int colour, bool background) {
    if (!out.empty()) out += ';';
    unsigned rgb = VgaColours[colour];
    switch (depth) {
        case ColourDepth::Truecolor:
            out += background ? "48;2;" : "38;2;";
            AppendNumber(out, static_cast<int>(rgb >> 16));
            out += ';';
            AppendNumber(out, static_cast<int>((rgb >> 8) & 0xFF));
            out += ';';
            AppendNumber(out, static_cast<int>(rgb & 0xFF));
            break;
        case ColourDepth::Colours256:
            out += background ? "48;5;" : "38;5;";
            AppendNumber(out, NearestXterm256(rgb));
            break;
        case ColourDepth::Colours16:
            if (background)
                AppendNumber(out, 40 + AnsiOrder(colour & 7));
            else
                AppendNumber(out, (colour < 8 ? 30 : 90) + AnsiOrder(colour & 7));
            break;
    }
}

// CSI n and a final byte; n = 1 is left out, as the terminal reads it by default.
std::string Csi(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) AppendNumber(s, n);
    s += final;
    return s;
}

// The shortest of the ways along a row from terminal column from to column to.
std::string Across(int from, int to) {
    if (to == from) return {};
    if (to < from) {
        int n = from - to;
        std::string back = Csi(n, 'D');
        if (n < static_cast<int>(back.size()))
            return std::string(static_cast<std::size_t>(n), '\b');
        std::string cha = Csi(to, 'G');
        std::string home = to == 1 ? "\r" : "\r" + Csi(to - 1, 'C');
        for (const std::string* s : {&cha, &home})
            if (s->size() < back.size()) back = *s;
        return back;
    }
    std::string forward = Csi(to - from, 'C');
    std::string cha = Csi(to, 'G');
    return cha.size() < forward.size() ? cha : forward;
}

// The shortest of the ways up or down from terminal row from to row to (a line feed only
// moves down here: output processing is off).
std::string UpDown(int from, int to) {
    if (to == from) return {};
    if (to < from) return Csi(from - to, 'A');
    int n = to - from;
    std::string down = Csi(n, 'B');
    if (n < static_cast<int>(down.size())) return std::string(static_cast<std::size_t>(n), '\n');
    return down;
}

// Moves the terminal's cursor to page cell (col, row) with the fewest bytes: relative
// moves from where it is, when that is known, or the absolute position.
void MoveTo(std::string& out, const FrameWriter& w, int col, int row) {
    int toCol = w.originCol + col - 1, toRow = w.originRow + row - 1;
    std::string best = "\x1b[";
    AppendNumber(best, toRow);
    if (toCol != 1) {
        best += ';';
        AppendNumber(best, toCol);
    }
    best += 'H';
    if (w.atCol >= 1 && w.atRow >= 1) {
        int fromCol = w.originCol + w.atCol - 1, fromRow = w.originRow + w.atRow - 1;
        std::string across = Across(fromCol, toCol);
        std::string relative = UpDown(fromRow, toRow) + across;
        if (relative.size() < best.size()) best = relative;
        if (toRow != fromRow) {
            std::string line = Csi(toRow, 'd') + across;
            if (line.size() < best.size()) best = line;
        }
    }
    out += best;
}

bool CellDiffers(const FrameWriter& w, const ScreenImage& screen, int col, int row) {
    if (!w.valid) return true;
    int at = CellOffset(col, row);
    return screen[at] != w.shown[at] || screen[at + 1] != w.shown[at + 1];
}

// Unchanged cells between two changed ones are written through when that is shorter than
// moving the cursor over them.
constexpr int MaxGap = 3;

// The cursor shape for the scan lines: a block when the cursor fills half the cell or more,
// else an underline; both blink like the adapter's.
bool BlockCursor(const CursorState& c) {
    return c.end - c.start + 1 >= 4;
}

}  // namespace

int NearestXterm256(unsigned rgb) {
    static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
    int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF),
        b = static_cast<int>(rgb & 0xFF);
    auto distance = [&](int cr, int cg, int cb) {
        return (cr - r) * (cr - r) + (cg - g) * (cg - g) + (cb - b) * (cb - b);
    };
    int best = 16, bestDistance = 1 << 30;
    for (int i = 0; i < 216; ++i) {
        int dist = distance(levels[i / 36], levels[(i / 6) % 6], levels[i % 6]);
        if (dist < bestDistance) best = 16 + i, bestDistance = dist;
    }
    for (int i = 0; i < 24; ++i) {
        int v = 8 + 10 * i;
        int dist = distance(v, v, v);
        if (dist < bestDistance) best = 232 + i, bestDistance = dist;
    }
    return best;
}

void InvalidateFrame(FrameWriter& w) {
    w.valid = false;
    w.pen = -1;
    w.atCol = w.atRow = -1;
    w.cursorVisible = -1;
    w.cursorShape = -1;
}

std::string AttributeSequence(ColourDepth depth, int pen, int attr) {
    std::string params;
    int fg = attr & 0x0F, bg = (attr >> 4) & 7;
    bool blink = (attr & 0x80) != 0;
    if (pen < 0) {
        params = "0";
        AppendColour(params, depth, fg, false);
        AppendColour(params, depth, bg, true);
        if (blink) params += ";5";
    } else {
        if ((pen & 0x0F) != fg) AppendColour(params, depth, fg, false);
        if (((pen >> 4) & 7) != bg) AppendColour(params, depth, bg, true);
        if (((pen & 0x80) != 0) != blink)
            params += params.empty() ? (blink ? "5" : "25") : (blink ? ";5" : ";25");
    }
    if (params.empty()) return {};
    return "\x1b[" + params + "m";
}

std::string RenderFrame(FrameWriter& w, const ScreenImage& screen, const CursorState& cursor) {
    std::string out;
    bool visible = cursor.start <= cursor.end;
    // Nothing changed: the usual case of a program that polls the keyboard.
    if (w.valid && w.cursorVisible == (visible ? 1 : 0) &&
        (!visible || (w.atCol == cursor.col && w.atRow == cursor.row &&
                      w.cursorShape == (BlockCursor(cursor) ? 1 : 3))) &&
        std::memcmp(screen.data(), w.shown.data(), screen.size()) == 0)
        return out;
    if (!w.valid) {
        out += "\x1b[0m\x1b[2J";
        w.pen = -1;
        w.atCol = w.atRow = -1;
    }
    for (int row = 1; row <= ScreenRows; ++row) {
        int col = 1;
        while (col <= ScreenCols) {
            if (!CellDiffers(w, screen, col, row)) {
                ++col;
                continue;
            }
            int last = col;
            for (int k = col + 1; k <= ScreenCols && k - last <= MaxGap; ++k)
                if (CellDiffers(w, screen, k, row)) last = k;
            if (w.atCol != col || w.atRow != row) MoveTo(out, w, col, row);
            for (int k = col; k <= last; ++k) {
                int at = CellOffset(k, row);
                Byte attr = screen[at + 1];
                if (w.pen != attr) {
                    out += AttributeSequence(w.vgaPalette ? ColourDepth::Colours16 : w.depth, w.pen,
                                             attr);
                    w.pen = attr;
                }
                cp437::AppendUtf8(out, cp437::Glyphs[screen[at]]);
            }
            w.atRow = row;
            // At the terminal's right edge the cursor stays put: its place is then unknown.
            w.atCol = w.originCol + last - 1 >= w.termCols ? -1 : last + 1;
            col = last + 1;
        }
    }
    w.shown = screen;
    w.valid = true;

    if (visible) {
        // DECSCUSR 1 blinking block, 3 blinking underline; the Linux console: 6 and 2.
        int shape = BlockCursor(cursor) ? 1 : 3;
        if (shape != w.cursorShape) {
            out += "\x1b[";
            if (w.linuxCursor) {
                out += shape == 1 ? "?6c" : "?2c";
            } else {
                AppendNumber(out, shape);
                out += " q";
            }
            w.cursorShape = shape;
        }
        if (w.atCol != cursor.col || w.atRow != cursor.row) {
            MoveTo(out, w, cursor.col, cursor.row);
            w.atCol = cursor.col;
            w.atRow = cursor.row;
        }
        if (w.cursorVisible != 1) out += "\x1b[?25h";
    } else if (w.cursorVisible != 0) {
        out += "\x1b[?25l";
    }
    w.cursorVisible = visible ? 1 : 0;
    return out;
}

std::string SmallTerminalNotice(int cols, int rows) {
    return CutToWidth("Das Terminal ist zu klein: 80x25 Zeichen nötig, jetzt " +
                          std::to_string(cols) + "x" + std::to_string(rows),
                      cols);
}

std::string CutToWidth(const std::string& text, int cols) {
    // Counting characters rather than bytes.
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < text.size() && count < cols;) {
        cp437::Decoded d = cp437::DecodeUtf8(text.data(), i, text.size());
        std::size_t n = d.used ? d.used : 1;
        out.append(text, i, n);
        i += n;
        ++count;
    }
    return out;
}
