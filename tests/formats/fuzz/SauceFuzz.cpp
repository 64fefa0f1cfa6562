// Arbitrary bytes as the end of an art file: the record found from the end never reaches
// outside the file, and knowing the format never fails.
#include "formats/Sauce.h"
#include "tests/formats/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SauceInfo s = ReadSauce({data, size});
    Require(s.DataEnd <= size);
    Require(s.Present || s.DataEnd == size);
    Require(!s.Present || s.DataEnd + SauceSize <= size);
    // The art ends right before the record, its EOF character or its COMNT block.
    Require(!s.Present || s.CommentsFound > 0 || s.DataEnd + SauceSize + 1 >= size);
    Require(s.Title.size() <= 35);
    const ArtFormat format = DetectArtFormat({data, size}, "probe.ans");
    if (format != ArtFormat::None) {
        ArtPages art;
        if (ReadArt({data, size}, format, art)) CheckPages(art);
    }
    return 0;
}
