// Arbitrary bytes read as BIN and as XBin: no crash, bounded pages, and the first page
// written as BIN and as XBin reads back the same.
#include "tests/formats/fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ArtPages bin;
    Require(ReadArt({data, size}, ArtFormat::Bin, bin));
    CheckPages(bin);
    CheckRoundTrip(bin.Pages[0], WriteBinArt, ArtFormat::Bin);
    ArtPages xbin;
    if (ReadArt({data, size}, ArtFormat::XBin, xbin)) {
        CheckPages(xbin);
        CheckRoundTrip(xbin.Pages[0], WriteXBinArt, ArtFormat::XBin);
    }
    return 0;
}
