/*
 * Stores drawn cells in one buffer of 80-column rows that grows downward, then cuts it into screen
 * pages. Put and SetRows extend the same buffer and record in flags what did not fit or what
 * blinks. Finish turns those flags into notices, so it belongs after the last drawing call.
 */
#include "formats/ArtCanvas.h"

#include <algorithm>

#include "platform/Cp437.h"

namespace ArtNotice {
const std::string WideArt =
    "Von der breiteren Datei werden nur die linken 80 Spalten übernommen."_cp;
// The same words as when a page cannot be added in the editor.
const std::string TooManyPages = "Es kann kein weiteres Bild angefügt werden!"_cp;
const std::string BrightBackgrounds = "Helle Hintergrundfarben der Datei blinken hier."_cp;
const std::string PaletteNotUsed = "Die Farbpalette der Datei wird nicht verwendet."_cp;
const std::string FontNotUsed = "Die Schrift der Datei wird nicht verwendet."_cp;
}  // namespace ArtNotice

void ArtCanvas::Put(long col, long row, Byte ch, Byte attr) {
    if (col < 0 || row < 0) return;
    if (row >= MaxArtRows) {
        cutTall_ = true;
        return;
    }
    if (col >= ScreenCols) {
        cutWide_ = true;
        return;
    }
    // The buffer must reach this row before the index below is used; the checks above keep the
    // index within it.
    SetRows(row + 1);
    cells_[static_cast<std::size_t>(row * ScreenCols + col)] = Cell{ch, attr};
    if (attr & 0x80) blinks_ = true;
}

void ArtCanvas::Clear() {
    std::fill(cells_.begin(), cells_.end(), Cell{BlankChar, BlankAttr});
}

void ArtCanvas::SetRows(long rows) {
    if (rows > MaxArtRows) {
        cutTall_ = true;
        rows = MaxArtRows;
    }
    // The height grows but does not shrink, so a reader may announce the size before or after
    // drawing.
    if (rows <= rows_) return;
    rows_ = rows;
    cells_.resize(static_cast<std::size_t>(rows * ScreenCols), Cell{BlankChar, BlankAttr});
}

void ArtCanvas::Finish(ArtPages& out, bool iceColours) const {
    // Rounded up: 26 rows give (26 + 24) / 25 = 2 pages, and art without rows still gives one
    // blank page.
    const long pages = std::max(1L, (rows_ + ScreenRows - 1) / ScreenRows);
    out.Pages.assign(static_cast<std::size_t>(pages), ScreenImage{});
    out.Rows = rows_;
    for (long p = 0; p < pages; ++p) {
        ScreenImage& page = out.Pages[static_cast<std::size_t>(p)];
        for (int i = 0; i < ScreenCols * ScreenRows; ++i) {
            const std::size_t at = static_cast<std::size_t>(p * ScreenCols * ScreenRows + i);
            const Cell c = at < cells_.size() ? cells_[at] : Cell{BlankChar, BlankAttr};
            page[static_cast<std::size_t>(2 * i)] = c.Ch;
            page[static_cast<std::size_t>(2 * i + 1)] = c.Attr;
        }
    }
    if (cutWide_) out.Notices.push_back(ArtNotice::WideArt);
    if (cutTall_) out.Notices.push_back(ArtNotice::TooManyPages);
    if (iceColours && blinks_) out.Notices.push_back(ArtNotice::BrightBackgrounds);
}
