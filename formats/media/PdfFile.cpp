// PDF through cairo: each page its picture, pixel for pixel (shown without smoothing), over
// the page's characters as text in a monospaced font, one character to a cell. The picture
// covers the text, so it is not seen, but a reader finds it, selects it and copies it, and
// pdftotext gives it row by row. For handouts several pages share an A4 sheet, each with its
// number under it.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "formats/media/MediaEncoders.h"
#include "formats/media/MediaParts.h"

namespace {

constexpr double A4Short = 595.276, A4Long = 841.89;  // points
constexpr double Margin = 36, Gap = 18, LabelHeight = 16;
// The page a sheet is laid out for: the text page.
constexpr double SlotAspect = 720.0 / 400.0;

cairo_status_t WriteToVector(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<Byte>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The sheet: its size and a grid of slots, as large as n pages of text can be on A4
// (upright, unless across they are clearly larger: 4 to a sheet across, 6 upright).
struct SheetLayout {
    double Width = A4Short, Height = A4Long;
    int Cols = 1, Rows = 1;
    double SlotW = 0, SlotH = 0;  // the picture's room in a slot (the label below it)
};

SheetLayout LayoutFor(int perSheet) {
    SheetLayout best;
    double bestScale = 0;
    for (bool landscape : {false, true})
        for (int cols = 1; cols <= perSheet; ++cols) {
            const int rows = (perSheet + cols - 1) / cols;
            SheetLayout l;
            l.Width = landscape ? A4Long : A4Short;
            l.Height = landscape ? A4Short : A4Long;
            l.Cols = cols;
            l.Rows = rows;
            l.SlotW = (l.Width - 2 * Margin - (cols - 1) * Gap) / cols;
            l.SlotH = (l.Height - 2 * Margin - (rows - 1) * Gap) / rows - LabelHeight;
            if (l.SlotW <= 0 || l.SlotH <= 0) continue;
            const double scale = std::min(l.SlotW, l.SlotH * SlotAspect);
            // Upright as handouts are, unless across gives the pages clearly more room.
            if (scale > bestScale * (landscape ? 1.05 : 1.0) + 0.5) {
                bestScale = scale;
                best = l;
            }
        }
    return best;
}

class PdfFile : public PdfSink {
  public:
    explicit PdfFile(const PdfSettings& settings) : settings_(settings) {
        if (settings_.PagesPerSheet > 0) layout_ = LayoutFor(settings_.PagesPerSheet);
        surface_ = cairo_pdf_surface_create_for_stream(WriteToVector, &bytes_, layout_.Width,
                                                       layout_.Height);
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, settings_.Title.c_str());
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "presenter");
        cr_ = cairo_create(surface_);
    }
    ~PdfFile() override {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        // The fonts of the text are not needed until the next PDF: cairo's caches and the
        // font configuration they hold go (they would stay to the end of the program).
        cairo_debug_reset_static_data();
        FcFini();
    }
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    bool Add(const PdfPage& page) override {
        if (!Ok()) return false;
        if (settings_.PagesPerSheet <= 0) {
            cairo_pdf_surface_set_size(surface_, page.Width, page.Height);
            Draw(page, 0, 0, 1.0);
            cairo_show_page(cr_);
        } else {
            const int slot = pages_ % settings_.PagesPerSheet;
            if (slot == 0 && pages_ > 0) cairo_show_page(cr_);
            PlaceOnSheet(page, slot);
        }
        ++pages_;
        return Ok();
    }

    bool Finish(std::vector<Byte>& out) override {
        if (pages_ == 0) return Fail("Die PDF-Datei hat keine Seite.");
        if (settings_.PagesPerSheet > 0) cairo_show_page(cr_);
        cairo_destroy(cr_);
        cr_ = nullptr;
        cairo_surface_finish(surface_);
        if (!Ok()) return false;
        out = std::move(bytes_);
        return true;
    }

  private:
    bool Ok() {
        cairo_status_t status = cr_ ? cairo_status(cr_) : CAIRO_STATUS_SUCCESS;
        if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface_);
        if (status == CAIRO_STATUS_SUCCESS) return true;
        return Fail(std::string("cairo: ") + cairo_status_to_string(status));
    }

    void PlaceOnSheet(const PdfPage& page, int slot) {
        const SheetLayout& l = layout_;
        const int col = slot % l.Cols, row = slot / l.Cols;
        const double x0 = Margin + col * (l.SlotW + Gap);
        const double y0 = Margin + row * (l.SlotH + LabelHeight + Gap);
        const double scale = std::min(l.SlotW / page.Width, l.SlotH / page.Height);
        const double w = page.Width * scale, h = page.Height * scale;
        const double x = x0 + (l.SlotW - w) / 2, y = y0 + (l.SlotH - h) / 2;
        Draw(page, x, y, scale);
        // A thin frame, so that a black page has its edge on white paper, and its number.
        cairo_set_source_rgb(cr_, 0.6, 0.6, 0.6);
        cairo_set_line_width(cr_, 0.5);
        cairo_rectangle(cr_, x, y, w, h);
        cairo_stroke(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, 10);
        const std::string label = "Seite " + std::to_string(page.Number);
        cairo_text_extents_t extents;
        cairo_text_extents(cr_, label.c_str(), &extents);
        cairo_move_to(cr_, x0 + (l.SlotW - extents.x_advance) / 2, y + h + 12);
        cairo_show_text(cr_, label.c_str());
    }

    void Draw(const PdfPage& page, double x, double y, double scale) {
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        cairo_scale(cr_, scale, scale);
        if (!page.Text.empty()) DrawText(page);
        cairo_surface_t* picture = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(page.Pixels.data())),
            CAIRO_FORMAT_RGB24, page.Width, page.Height, page.Width * 4);
        cairo_set_source_surface(cr_, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr_, 0, 0, page.Width, page.Height);
        cairo_fill(cr_);
        cairo_surface_destroy(picture);
        cairo_restore(cr_);
    }

    // Every character in its cell: a monospaced font stretched so that its advance is one
    // cell, its baseline near the bottom of the cell.
    void DrawText(const PdfPage& page) {
        cairo_select_font_face(cr_, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr_, 1);
        cairo_text_extents_t unit;
        cairo_text_extents(cr_, "M", &unit);
        const double advance = unit.x_advance > 0 ? unit.x_advance : 0.6;
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, page.CellWidth / advance, page.CellHeight * 0.85);
        cairo_set_font_matrix(cr_, &m);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        for (const PdfTextRun& run : page.Text) {
            cairo_move_to(cr_, (run.Col - 1) * page.CellWidth,
                          (run.Row - 1) * page.CellHeight + page.CellHeight * 0.78);
            cairo_show_text(cr_, run.Utf8.c_str());
        }
    }

    PdfSettings settings_;
    SheetLayout layout_;
    std::vector<Byte> bytes_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pages_ = 0;
};

}  // namespace

std::unique_ptr<PdfSink> MakePdfSink(const PdfSettings& settings) {
    return std::make_unique<PdfFile>(settings);
}
