// What an art file becomes: pages, the notices for the user and the title of its record.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

// An art file cut into pages of 25 rows: the first 80 columns, the last page filled with
// blanks, at most MaxArtPages pages. Notices are German CP437 texts for the user, each
// said once (wider art cut, more pages than fit, iCE colours that blink here, a palette or
// font in the file that is not used).
inline constexpr int MaxArtPages = 125;
struct ArtPages {
    std::vector<ScreenImage> Pages;
    std::vector<std::string> Notices;
    std::string Title;  // from SAUCE, blanks at the end cut; empty without one
    long Rows = 0;      // how tall the art is, as far as the pages keep it
};

// The notices, each given once per file.
namespace ArtNotice {
extern const std::string WideArt;
extern const std::string TooManyPages;
extern const std::string BrightBackgrounds;
extern const std::string PaletteNotUsed;
extern const std::string FontNotUsed;
}  // namespace ArtNotice
