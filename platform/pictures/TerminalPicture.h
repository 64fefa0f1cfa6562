// The graphics frame (640x480, 16 colour registers) as terminal output through libchafa:
// kitty graphics or sixel where the terminal has them, else coloured block symbols. The
// module presenter-pictures.so (apps/pictures_module.cpp), which the terminal loads when it
// shows its first picture: libchafa and glib are mapped only by a show with pictures.
#pragma once

#include <string>

#include "platform/Console.h"

// The colours a terminal can be given.
enum class ColourDepth { Truecolor, Colours256, Colours16 };

typedef struct ChafaTermInfo ChafaTermInfo;

enum class PictureForm { Kitty, Sixel, Symbols };

// The best form a terminal description offers.
PictureForm ChoosePictureForm(ChafaTermInfo* info);

// The terminal's description as libchafa knows it from the environment (envp, or the
// program's own when null), with the best form it has; never null. The description is
// completed with the common sequences (sixels among them), so that a terminal which
// announces sixels itself (its device attributes) can be given them.
ChafaTermInfo* DetectPictureTerminal(char** envp, PictureForm& form);
void ReleasePictureTerminal(ChafaTermInfo* info);

// Where and how large the picture is shown: cols x rows cells of cellWidth x cellHeight
// pixels (cols and rows at least 1); an image is made no larger than the largest picture.
struct PictureArea {
    int cols = 80, rows = 25;
    int cellWidth = 8, cellHeight = 16;
};
inline constexpr int MaxPictureWidth = 3840, MaxPictureHeight = 2160;

// The printed picture: for the images one sequence that draws at the cursor and leaves the
// cursor where it was; for the symbols one line per cell row, separated by '\n'.
std::string RenderPicture(const GraphicsState& g, PictureForm form, ColourDepth depth,
                          ChafaTermInfo* info, const PictureArea& area);

// The module's procedures, as the terminal reaches them.
struct PictureProcedures {
    ChafaTermInfo* (*Detect)(char** envp, PictureForm& form);
    void (*Release)(ChafaTermInfo* info);
    std::string (*Render)(const GraphicsState& g, PictureForm form, ColourDepth depth,
                          ChafaTermInfo* info, const PictureArea& area);
};
using PictureProceduresEntry = const PictureProcedures*();
inline constexpr const char* PicturesModule = "presenter-pictures.so";
inline constexpr const char* PictureProceduresName = "PresenterPictureProcedures";

// Removes every kitty image from the screen.
inline constexpr const char* KittyDeleteImages = "\x1b_Ga=d,q=2\x1b\\";
