#include <fstream>
#include <iterator>

#include "platform/raster/FontFile.h"

bool ReadFontFile(const std::string& path, std::vector<Byte>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return data.size() <= (16u << 20);
}
