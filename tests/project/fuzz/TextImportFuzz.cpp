// Importing arbitrary bytes as a text file: no crash, nothing written below row 25 or
// beyond column 80 of a line, the cursor and the project's name put back.
#include "project/TextImport.h"
#include "tests/project/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HeadlessBackend& keys = FreshFuzzState();
    if (!AddPage()) std::abort();
    ShowPage(1);
    // The dialog lists ".." and the file: take it, confirm, then Esc for anything else.
    keys.Ext(Scan::Right).Key(KeyEnter).Key(KeyEnter);
    for (int i = 0; i < 4; ++i) keys.Key(KeyEsc);
    WriteFuzzFile("text.txt", data, size);
    State.ProjectFileName = "projekt.ZOK";
    State.CursorCol = 9;
    try {
        ImportText();
    } catch (const FuzzHalt&) {
        std::abort();
    }
    if (State.ProjectFileName != "projekt.ZOK" || State.CursorCol != 1 || State.CursorRow != 1)
        std::abort();
    return 0;
}
