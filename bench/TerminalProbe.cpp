// A small program over the terminal backend, for the end-to-end test and the benchmark:
//   terminal_probe messagebox  shows a test page and a message box; exit 0 for Enter, 1 for Esc
//   terminal_probe wait        shows the page and waits for keys: c changes one cell in its
//                              attribute, d one cell in another attribute, b colours the cell
//                              under the cursor and moves down as the colour brush does, p polls
//                              the keyboard
//                              as the main loop does until the next key, g shows a picture in
//                              graphics mode until the next key, r runs the program named by
//                              PROBE_CHILD, q ends; every key read and the held Shift and Alt
//                              states are shown on row 20
#include <cstdlib>
#include <cstring>

#include "platform/Backend.h"
#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "platform/backends/Backends.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

// Every code of the character set in its own colours, and a title line.
void DrawTestPage() {
    DrawAttr = 0x1F;
    ClearOutputArea();
    WriteAt(2, 1, "Terminal-Probe: Zeichen und Farben"_cp);
    for (int code = 0; code < 256; ++code) {
        int col = 9 + (code % 64);
        int row = 3 + code / 64;
        WriteCell(col, row, code, 0x1F);
    }
    for (int colour = 0; colour < 16; ++colour) {
        WriteCell(9 + colour * 2, 8, 0xDB, colour);
        WriteCell(10 + colour * 2, 8, 0xDB, colour);
    }
    WriteCell(9, 9, 'B', 0x8E);  // blinking
}

// Four colour bars and a diagonal in graphics mode.
void DrawPicture() {
    SetGraphicsMode();
    for (int y = 0; y < GraphicsHeight; ++y)
        for (int x = 0; x < GraphicsWidth; ++x)
            PutPixel(x, y, static_cast<Byte>(x == y * 4 / 3 ? 15 : 1 + (x / 160) * 3));
}

void ShowKey(Byte k, bool extended) {
    static int count = 0;
    DrawAttr = 0x1F;
    GotoXY(1, 20);
    WriteText("Taste "_cp);
    WriteNumber(++count);
    WriteText(extended ? std::string_view(": 0+") : std::string_view(": "));
    WriteNumber(k);
    WriteText("   "_cp);
    GotoXY(1, 21);
    WriteText(LeftShiftHeld() ? "L"_cp : "-"_cp);
    WriteText(RightShiftHeld() ? "R"_cp : "-"_cp);
    WriteText("   "_cp);
}

void PollLikeTheMainLoop() {
    for (;;) {
        if (KeyPressed()) return;
        if (AltHeld()) return;
    }
}

int WaitForKeys() {
    for (;;) {
        Byte k = ReadKey();
        bool extended = k == 0;
        if (extended) k = ReadKey();
        if (extended || (k != 'c' && k != 'd' && k != 'b')) ShowKey(k, extended);  // one cell only
        if (extended) continue;
        switch (k) {
            case 'c':
                WriteCell(20, 12, TextScreen()[CellOffset(20, 12)] == 'X' ? 'Y' : 'X', -1);
                break;
            case 'd':
                WriteCell(40, 12, 'Z', TextScreen()[CellOffset(40, 12) + 1] == 0x4E ? 0x2A : 0x4E);
                break;
            case 'b': {  // the colour brush going down: the cell under the cursor recoloured
                static int strokes = 0;
                int row = 2 + strokes % 22;
                WriteCell(60, row, -1, 0x10 | (1 + strokes % 15));
                ++strokes;
                GotoXY(60, row + 1);
                break;
            }
            case 'p':
                PollLikeTheMainLoop();
                break;
            case 'g': {
                ScreenImage page = TextScreen();
                DrawPicture();
                ReadKey();
                SetTextMode();
                TextScreen() = page;
                break;
            }
            case 'r':
                if (const char* path = std::getenv("PROBE_CHILD")) CurrentBackend().RunChild(path);
                break;
            case 'q':
                return 0;
            default:
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    SetProgramArguments(argc, argv);
    if (!StartBackend()) return 2;
    SetCtrlBreakCheck(false);
    CheckVideoMode();
    DrawTestPage();
    if (argc > 1 && std::strcmp(argv[1], "wait") == 0) Halt(WaitForKeys());
    bool yes = Ask("Ist alles gut lesbar?"_cp, NoHint, YesHint);
    Halt(yes ? 0 : 1);
}
