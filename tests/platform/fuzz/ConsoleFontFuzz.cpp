// Any bytes as a console font (PSF1, PSF2 or PCF, as the window reads PRESENTER_FONT and the
// fonts searched at the start): the readers never read outside the bytes nor fail, and a
// font they accept leaves code 0 blank, as the window shows it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/raster/ConsoleFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Byte> bytes(data, data + size);
    ConsoleFont font;
    std::string why;
    if (ParseConsoleFont(bytes, font, why)) {
        for (Byte row : font.Rows[0])
            if (row != 0) std::abort();
    } else if (why.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
