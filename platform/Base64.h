// Base64 (the standard alphabet, "=" padding) between bytes and text: the clipboard's
// sequences of a terminal, the files embedded in an exported page.
#pragma once

#include <string>
#include <string_view>

std::string Base64Encode(std::string_view bytes);
// False for text that is no base64 (a character outside the alphabet, a lone digit at
// the end, anything after the padding); padding may be left out.
bool Base64Decode(std::string_view text, std::string& bytes);
