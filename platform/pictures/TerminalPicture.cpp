#include "platform/pictures/TerminalPicture.h"

#include <chafa.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/VgaRaster.h"

namespace {

struct CanvasConfigFree {
    void operator()(ChafaCanvasConfig* c) const { chafa_canvas_config_unref(c); }
};
struct CanvasFree {
    void operator()(ChafaCanvas* c) const { chafa_canvas_unref(c); }
};
struct SymbolMapFree {
    void operator()(ChafaSymbolMap* m) const { chafa_symbol_map_unref(m); }
};

ChafaCanvasMode CanvasMode(ColourDepth depth) {
    switch (depth) {
        case ColourDepth::Truecolor:
            return CHAFA_CANVAS_MODE_TRUECOLOR;
        case ColourDepth::Colours256:
            return CHAFA_CANVAS_MODE_INDEXED_240;
        case ColourDepth::Colours16:
            return CHAFA_CANVAS_MODE_INDEXED_16;
    }
    return CHAFA_CANVAS_MODE_TRUECOLOR;
}

// Kitty moves the cursor past a placed image, which at the bottom of the terminal
// scrolls; "C=1" keeps it in place.
void KeepCursorInPlace(std::string& s) {
    std::size_t at = s.find("\x1b_G");
    if (at != std::string::npos) s.insert(at + 3, "C=1,");
}

}  // namespace

ChafaTermInfo* DetectPictureTerminal(char** envp, PictureForm& form) {
    gchar** own = envp ? nullptr : g_get_environ();
    ChafaTermDb* db = chafa_term_db_get_default();
    ChafaTermInfo* info = chafa_term_db_detect(db, envp ? envp : own);
    g_strfreev(own);
    form = ChoosePictureForm(info);
    // Terminals the database knows little of (tmux, screen) still take the colours of
    // the symbols from the common sequences.
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(info, fallback);
    chafa_term_info_unref(fallback);
    return info;
}

void ReleasePictureTerminal(ChafaTermInfo* info) {
    if (info) chafa_term_info_unref(info);
}

PictureForm ChoosePictureForm(ChafaTermInfo* info) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        return PictureForm::Kitty;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return PictureForm::Sixel;
    return PictureForm::Symbols;
}

std::string RenderPicture(const GraphicsState& g, PictureForm form, ColourDepth depth,
                          ChafaTermInfo* info, const PictureArea& area) {
    std::unique_ptr<ChafaCanvasConfig, CanvasConfigFree> config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), area.cols, area.rows);
    // The cells' pixels are what the terminal says, and over SSH that is what the visitor's
    // client likes (65535 pixels across made a canvas of 17 GB, and glib ended the program
    // when it could not have it): no larger than a screen of 3840x2160 shows the cells.
    const int cellWidth = std::clamp(area.cellWidth, 1, std::max(1, MaxPictureWidth / area.cols));
    const int cellHeight =
        std::clamp(area.cellHeight, 1, std::max(1, MaxPictureHeight / area.rows));
    chafa_canvas_config_set_cell_geometry(config.get(), cellWidth, cellHeight);
    chafa_canvas_config_set_canvas_mode(config.get(), CanvasMode(depth));
    std::unique_ptr<ChafaSymbolMap, SymbolMapFree> symbols(chafa_symbol_map_new());
    switch (form) {
        case PictureForm::Kitty:
            chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_KITTY);
            chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
            break;
        case PictureForm::Sixel:
            chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SIXELS);
            chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
            break;
        case PictureForm::Symbols:
            chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SYMBOLS);
            chafa_symbol_map_add_by_tags(
                symbols.get(),
                static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE |
                                             CHAFA_SYMBOL_TAG_SOLID));
            chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
            break;
    }
    // One picture of 640x480 is quick to convert; converting it on this thread alone keeps
    // the library's worker threads out of the program, beside the tick thread.
    chafa_set_n_threads(1);
    std::unique_ptr<ChafaCanvas, CanvasFree> canvas(chafa_canvas_new(config.get()));
    // The frame as the window draws it: 0xAARRGGBB, in memory B, G, R, A on this machine.
    static_assert(std::endian::native == std::endian::little);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(GraphicsWidth) * GraphicsHeight);
    DrawGraphicsFrame(g, pixels.data());
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_BGRA8_UNASSOCIATED,
                                 reinterpret_cast<const guint8*>(pixels.data()), GraphicsWidth,
                                 GraphicsHeight, GraphicsWidth * 4);
    GString* printed = chafa_canvas_print(canvas.get(), info);
    std::string out(printed->str, printed->len);
    g_string_free(printed, TRUE);
    if (form == PictureForm::Kitty) KeepCursorInPlace(out);
    // A sixel image is drawn at the cursor, the page's top left cell. Below it the cursor
    // would scroll a screen whose last row the picture reaches; xterm's private mode 8452
    // leaves it beside the picture instead (terminals without the mode ignore it). The sixel
    // display mode that some descriptions name would not scroll either, but it puts the
    // picture at the screen's top left corner, away from a centred page.
    if (form == PictureForm::Sixel) out = "\x1b[?8452h" + out + "\x1b[?8452l";
    return out;
}
