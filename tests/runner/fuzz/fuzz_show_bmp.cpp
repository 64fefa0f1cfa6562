// libFuzzer target: any file handed to the picture display is refused with a message or
// shown, never read or drawn outside its buffers.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Console.h"
#include "platform/HeadlessBackend.h"
#include "runner/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fuzz_show_bmp_" + std::to_string(::getpid()) + ".bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ResetConsole();
    auto backend = std::make_unique<HeadlessBackend>();
    backend->Key(KeyEnter);  // answers the one message a refusal shows
    InstallBackend(std::move(backend));
    bool shown = ShowBmp(path);
    if (shown != (CurrentVideoMode() == GraphicsMode640x480)) __builtin_trap();
    return 0;
}
