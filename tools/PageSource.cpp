/*
 * Turns a line-oriented text source into one page of character and attribute cells, plus jump data
 * and a command string. The lines are loaded first, then parsed into settings and the positions of
 * the text and paint blocks, and only then are cells written, so a malformed layout is found
 * before the page is touched. The first failure ends the work, with file name and line number in
 * the error string.
 */
#include "tools/PageSource.h"

#include <cctype>
#include <fstream>
#include <map>
#include <vector>

#include "platform/Cp437.h"

namespace {

struct SourceLine {
    int Number;
    std::string Text;
};

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// UTF-8 to CP437; false when a character has no CP437 form or the bytes are not UTF-8.
bool ToCp437(const std::string& utf8, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        cp437::Decoded d = cp437::DecodeUtf8(utf8.data(), i, utf8.size());
        if (d.used == 0) return false;
        int code = cp437::FromUnicode(d.cp);
        if (code < 0) return false;
        out.push_back(static_cast<char>(code));
        i += d.used;
    }
    return true;
}

// One or two digits only, so the number fits a byte and the conversion cannot throw: "1F" gives
// 31, "100" is refused.
bool ParseHexByte(const std::string& text, Byte& value) {
    if (text.empty() || text.size() > 2) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    value = static_cast<Byte>(std::stoi(text, nullptr, 16));
    return true;
}

std::string Replace(std::string text, const std::string& name, const std::string& value) {
    // The search goes on behind the inserted value, so a value that contains the name itself does
    // not loop for ever.
    for (std::size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

// Load, Parse and Fill must run in this order, and Command has its text only after Fill. The error
// string is held by reference and must outlive the reader.
class Reader {
  public:
    Reader(const std::filesystem::path& file, std::string& error) : file_(file), error_(error) {}

    bool Fail(int line, const std::string& message) {
        error_ = file_.string() + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    bool Load() {
        std::ifstream in(file_, std::ios::binary);
        if (!in) return Fail(0, "cannot be read");
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            // Binary mode leaves the CR of a CRLF ending in place; kept, it would count as a
            // character of a text or paint row.
            if (!text.empty() && text.back() == '\r') text.pop_back();
            lines_.push_back({++number, text});
        }
        return true;
    }

    // The header lines up to "text:", the 25 text rows, then "paint:" and up to 25 rows.
    bool Parse() {
        std::size_t i = 0;
        bool inColours = false;
        for (; i < lines_.size(); ++i) {
            const SourceLine& l = lines_[i];
            std::string t = Trim(l.Text);
            // Only header lines pass here, so a text or paint row may begin with '#'. Blank and
            // comment lines do not end a colour list.
            if (t.empty() || t[0] == '#') continue;
            if (inColours && (l.Text[0] == ' ' || l.Text[0] == '\t')) {
                if (!ParseColour(l.Number, t)) return false;
                continue;
            }
            inColours = false;
            std::size_t colon = t.find(':');
            if (colon == std::string::npos) return Fail(l.Number, "expected \"key: value\"");
            std::string key = t.substr(0, colon), value = Trim(t.substr(colon + 1));
            if (key == "text") break;
            if (key == "colours") {
                inColours = true;
            } else if (key == "jump" || key == "command") {
                values_[key] = {l.Number, value};
            } else if (key == "attr" || key == "command-attr") {
                Byte b;
                if (!ParseHexByte(value, b)) return Fail(l.Number, "expected a hex attribute");
                bytes_[key] = b;
            } else {
                return Fail(l.Number, "unknown key \"" + key + "\"");
            }
        }
        if (i == lines_.size()) return Fail(static_cast<int>(i), "no \"text:\" block");
        textStart_ = i + 1;
        if (textStart_ + 25 > lines_.size())
            return Fail(lines_[i].Number, "fewer than 25 text rows");
        std::size_t p = textStart_ + 25;
        while (p < lines_.size() && Trim(lines_[p].Text).empty()) ++p;
        if (p < lines_.size()) {
            if (Trim(lines_[p].Text) != "paint:")
                return Fail(lines_[p].Number, "expected \"paint:\" after the 25 text rows");
            // Stays 0 without a paint block, which Fill takes as none; a real start cannot be 0
            // because the text rows come first.
            paintStart_ = p + 1;
            if (lines_.size() - paintStart_ > 25) {
                for (std::size_t k = paintStart_ + 25; k < lines_.size(); ++k)
                    if (!Trim(lines_[k].Text).empty())
                        return Fail(lines_[k].Number, "more than 25 paint rows");
            }
        }
        return true;
    }

    bool ParseColour(int number, const std::string& t) {
        // "X HH comment": one paint character, its attribute in hex, then anything.
        if (t.size() < 4 || t[1] != ' ') return Fail(number, "expected \"X HH colour name\"");
        // Three characters hold two digits and what follows: "B 7 grey" gives "7 g" and then "7",
        // while "B 1Fx" keeps its x and is refused.
        std::string hex = Trim(t.substr(2, 3));
        hex = hex.substr(0, hex.find(' '));
        Byte b;
        if (!ParseHexByte(hex, b)) return Fail(number, "expected a hex attribute");
        // A repeated character takes its last attribute. '#' cannot be defined, since Parse skips
        // such a line as a comment.
        colours_[t[0]] = b;
        return true;
    }

    bool Fill(const PagePlaceholders& values, PageRecord& page) {
        Byte attr = bytes_.count("attr") ? bytes_["attr"] : 0x07;
        MakeBlankPage(page, 1, attr);
        Byte* screen = page.Screen();
        for (int row = 1; row <= 25; ++row) {
            const SourceLine& l = lines_[textStart_ + row - 1];
            std::string cp;
            if (!ToCp437(l.Text, cp)) return Fail(l.Number, "a character has no CP437 form");
            // Measured after the conversion, when each character is one byte; in UTF-8 a row of 80
            // line-drawing characters would be longer.
            if (cp.size() > 80) return Fail(l.Number, "text row longer than 80 characters");
            cp.resize(80, ' ');
            std::string paint;
            if (paintStart_ && paintStart_ + row - 1 < lines_.size())
                paint = lines_[paintStart_ + row - 1].Text;
            if (paint.size() > 80)
                return Fail(lines_[paintStart_ + row - 1].Number, "paint row longer than 80");
            paint.resize(80, ' ');
            for (int col = 1; col <= 80; ++col) {
                Byte cellAttr = attr;
                char key = paint[col - 1];
                if (key != ' ') {
                    auto it = colours_.find(key);
                    if (it == colours_.end())
                        return Fail(lines_[paintStart_ + row - 1].Number,
                                    std::string("paint character '") + key + "' has no colour");
                    cellAttr = it->second;
                }
                screen[CellOffset(col, row)] = static_cast<Byte>(cp[col - 1]);
                screen[CellOffset(col, row) + 1] = cellAttr;
            }
        }
        // Comes after the cell loop, which would otherwise overwrite the command with the first
        // text rows.
        if (values_.count("command") && !WriteCommand(values, screen)) return false;
        std::string jump = values_.count("jump") ? values_["jump"].second : "";
        page.SetJumpData(jump);
        return true;
    }

    // The command goes into row 1 from column 1 (running on into row 2 when it is long),
    // followed by a blank that ends its argument.
    bool WriteCommand(const PagePlaceholders& values, Byte* screen) {
        auto [number, text] = values_["command"];
        text = Replace(Replace(text, "{picture}", values.PicturePath), "{chatter}",
                       values.ChatterPath);
        std::string cp;
        if (!ToCp437(text, cp)) return Fail(number, "a character has no CP437 form");
        command_ = cp;
        cp.push_back(' ');
        // The page has 80 x 25 = 2000 cells, and the closing blank needs one of them, so the text
        // itself may have 1999 characters.
        if (cp.size() > 2000) return Fail(number, "command longer than the page");
        for (std::size_t k = 0; k < cp.size(); ++k) {
            // k counts cells straight through the page: k = 80 gives offset 160, the first cell of
            // row 2.
            screen[k * 2] = static_cast<Byte>(cp[k]);
            if (bytes_.count("command-attr")) screen[k * 2 + 1] = bytes_["command-attr"];
        }
        return true;
    }

    const std::string& Command() const { return command_; }

  private:
    std::filesystem::path file_;
    std::string& error_;
    std::vector<SourceLine> lines_;
    std::map<std::string, std::pair<int, std::string>> values_;
    std::map<std::string, Byte> bytes_;
    std::map<char, Byte> colours_;
    std::size_t textStart_ = 0, paintStart_ = 0;
    std::string command_;
};

}  // namespace

bool ReadPageSource(const std::filesystem::path& file, const PagePlaceholders& values,
                    PageRecord& page, std::string& command, std::string& error) {
    Reader reader(file, error);
    // command is set only on success; after a failure in Fill the page may be partly written.
    if (!reader.Load() || !reader.Parse() || !reader.Fill(values, page)) return false;
    command = reader.Command();
    return true;
}
