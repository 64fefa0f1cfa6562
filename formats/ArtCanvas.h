// The drawing surface the art readers put cells on: as wide as the art says, of which the
// first 80 columns and the rows of 125 pages are kept, and what fell outside is counted
// so that the user can be told. Cut into pages at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/ArtPages.h"

inline constexpr Byte BlankChar = 32;
inline constexpr Byte BlankAttr = 7;
inline constexpr long MaxArtRows = static_cast<long>(MaxArtPages) * ScreenRows;

class ArtCanvas {
  public:
    // col and row from 0; cells beyond column 80 or the last kept row are not stored.
    void Put(long col, long row, Byte ch, Byte attr);
    // Every cell blank again (nothing drawn so far counts).
    void Clear();
    // The art is at least this many rows tall, drawn or not (BIN and XBin know their size).
    void SetRows(long rows);
    // Pages, title untouched, and the notices: iceColours says attribute bit 7 meant a
    // bright background in the file.
    void Finish(ArtPages& out, bool iceColours) const;

  private:
    std::vector<Cell> cells_;  // rows of 80
    long rows_ = 0;
    bool cutWide_ = false;
    bool cutTall_ = false;
    bool blinks_ = false;
};
