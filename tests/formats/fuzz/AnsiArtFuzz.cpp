// Arbitrary bytes read as ANSI art: no crash, bounded pages, and the first page written as
// ANSI art reads back the same.
#include "tests/formats/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ArtPages art;
    Require(ReadArt({data, size}, ArtFormat::Ansi, art));
    CheckPages(art);
    CheckRoundTrip(art.Pages[0], WriteAnsiArt, ArtFormat::Ansi);
    return 0;
}
