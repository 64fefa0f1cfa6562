// libFuzzer target: arbitrary bytes as a project named on the command line, loaded and run
// as a show on the headless backend with a few keys, as a visitor would press them. The
// first byte gives the number of keys (up to 31), the bytes after it the keys and their
// times; the rest is the project file. No crash, no page outside the project, no show
// without pages; programs of page commands are only recorded, never started.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "project/ProjectFile.h"
#include "runner/Melody.h"
#include "runner/Show.h"
#include "tests/project/fuzz/FuzzSupport.h"

namespace {

// A show from the command line ends the program at a jump to page 0 or by Ctrl+Q.
void EndTheProgram() {
    Halt(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HeadlessBackend& keys = FreshFuzzState();
    keys.idleLimitMs = 30'000;  // the script used up, a page waiting for ever ends the run
    InitMelody();
    InitShow(EndTheProgram);
    std::size_t keyCount = size > 0 ? data[0] % 32 : 0;
    std::size_t at = 1;
    std::uint64_t when = 0;
    for (std::size_t k = 0; k < keyCount && at + 1 < size; ++k, at += 2) {
        when += data[at + 1] * 20u;  // up to about 5 s apart: timers run out between keys
        Byte key = data[at];
        if (key == 0)
            keys.Ext(data[at + 1], when);
        else
            keys.Key(key, when);
    }
    if (at > size) at = size;
    WriteFuzzFile("Show.ZOK", data + at, size - at);
    State.AutoRun = 1;
    State.ProjectFileName = "Show.ZOK";
    try {
        LoadProject(true);
        if (State.AutoRun) {
            if (State.PageCount == 0) std::abort();  // a show without pages
            RunShow(1);
        }
    } catch (const FuzzHalt&) {
        // The show ended the program, or it waited longer than the script lasts.
    }
    if (State.PageCount > MaxPages) std::abort();
    if (State.CurrentPage < 1 || State.CurrentPage > std::max<int>(State.PageCount, 1))
        std::abort();
    SetMelody("");
    for (int n = 1; n <= MaxPages; ++n) State.PageTable[static_cast<std::size_t>(n)].reset();
    State.PageCount = 0;
    return 0;
}
