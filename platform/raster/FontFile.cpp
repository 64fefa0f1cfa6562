/*
 * Reads a whole font file into memory through zlib, which unpacks gzip data and passes plain bytes
 * through unchanged.
 */
#include "platform/raster/FontFile.h"

#include <zlib.h>

#include <memory>

bool ReadFontFile(const std::string& path, std::vector<Byte>& data) {
    struct GzCloser {
        void operator()(gzFile_s* f) const { gzclose(f); }
    };
    std::unique_ptr<gzFile_s, GzCloser> file(gzopen(path.c_str(), "rb"));
    if (!file) return false;
    Byte buffer[16384];
    for (;;) {
        int n = gzread(file.get(), buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        // Appends without clearing data first, so a read that fails later leaves partial content
        // behind.
        data.insert(data.end(), buffer, buffer + n);
        if (data.size() > (16u << 20)) return false;  // no console font is this large
    }
}
