// A whole file's bytes through the C library's streams (light enough for the browser
// build, which the C++ streams and their locales would double).
#pragma once

#include <cstddef>
#include <string>

// path: UTF-8, as the system names it. False when it cannot be read or holds more than
// limit bytes.
bool ReadWholeFile(const std::string& path, std::string& data, std::size_t limit);
