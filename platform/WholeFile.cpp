/*
 * Reads in blocks and checks the limit after each, so a false result can leave part of the file in
 * data.
 */
#include "platform/WholeFile.h"

#include <cstdio>
#include <memory>

bool ReadWholeFile(const std::string& path, std::string& data, std::size_t limit) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    data.clear();
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    char buffer[16384];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        data.append(buffer, n);
        if (data.size() > limit) return false;
    }
    // fread gives 0 both at the end and on an error; only ferror tells them apart.
    return !std::ferror(file.get());
}
