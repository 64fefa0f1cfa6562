// Loading arbitrary bytes as the project named on the command line: no crash, at most
// MaxPages pages, each page the file's record byte for byte.
#include <cstring>
#include <fstream>
#include <sstream>

#include "project/ProjectFile.h"
#include "tests/project/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HeadlessBackend& keys = FreshFuzzState();
    for (int i = 0; i < 8; ++i) keys.Key(KeyEsc);
    WriteFuzzFile("Data.ZOK", data, size);
    State.AutoRun = 1;
    State.ProjectFileName = "Data.ZOK";
    try {
        LoadProject(true);
    } catch (const FuzzHalt&) {
        std::abort();  // loading never waits for more than the boxes it shows
    }
    if (State.PageCount > MaxPages) std::abort();
    if (State.AutoRun && State.PageCount == 0) std::abort();  // a show without pages
    for (int n = 1; n <= State.PageCount; ++n) {
        std::size_t at = static_cast<std::size_t>(n - 1) * PageLayout::Size;
        if (at + PageLayout::Size > size ||
            std::memcmp(Page(n).Bytes.data(), data + at, PageLayout::Size) != 0)
            std::abort();
    }
    for (int n = 1; n <= MaxPages; ++n) State.PageTable[static_cast<std::size_t>(n)].reset();
    State.PageCount = 0;
    return 0;
}
