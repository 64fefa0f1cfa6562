// The bytes of a font file: through zlib on Linux, so that a gzip-compressed font reads like
// a plain one; plain files only in the browser, where the font is embedded uncompressed.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

bool ReadFontFile(const std::string& path, std::vector<Byte>& data);
