#include <cstdio>
#include <memory>

#include "platform/raster/FontFile.h"

bool ReadFontFile(const std::string& path, std::vector<Byte>& data) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    Byte buffer[16384];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        data.insert(data.end(), buffer, buffer + n);
        if (data.size() > (16u << 20)) return false;  // no console font is this large
    }
    return !std::ferror(file.get());
}
