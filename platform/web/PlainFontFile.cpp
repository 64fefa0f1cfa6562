#include "platform/WholeFile.h"
#include "platform/raster/FontFile.h"

bool ReadFontFile(const std::string& path, std::vector<Byte>& data) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, 16u << 20)) return false;  // no console font is this large
    data.assign(bytes.begin(), bytes.end());
    return true;
}
