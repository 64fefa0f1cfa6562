// The line console of chatter inside the page: it writes to and reads from the program's
// own text screen, which the page shows, instead of a terminal.
#include "platform/Console.h"
#include "platform/LineConsole.h"

namespace {

void RubOut(CountedString& line, std::size_t keep) {
    while (line.size() > keep) {
        line.pop_back();
        WriteText("\b \b");
    }
}

}  // namespace

bool OpenLineConsole(int, int) {
    return true;
}
bool LineConsoleIsTerminal() {
    return true;
}
void ClearLineScreen() {
    ClearOutputArea();
}
void WriteLine(std::string_view cp437) {
    // Control codes are shown as glyphs, as on a terminal: straight into the cells.
    for (Byte ch : cp437) {
        if (ch < 32 || ch == 127) {
            int col = WhereX(), row = WhereY();
            WriteChar(' ');
            TextScreen()[CellOffset(col, row)] = ch;
        } else {
            WriteChar(ch);
        }
    }
    WriteText("\r\n");
}
bool ReadLine(CountedString& line) {
    CountedString typed;
    for (;;) {
        Byte k = ReadKey();
        if (k == 0) {
            ReadKey();  // cursor and function keys do nothing here
        } else if (k == KeyEnter) {
            WriteText("\r\n");
            line = typed;
            return true;
        } else if (k == KeyBackspace) {
            RubOut(typed, typed.empty() ? 0 : typed.size() - 1);
        } else if (k == KeyEsc) {
            RubOut(typed, 0);
        } else if (k >= 32 && typed.size() < MaxCountedLength) {
            typed.push_back(static_cast<char>(k));
            WriteChar(k);
        }
    }
}
void CloseLineConsole() {}
