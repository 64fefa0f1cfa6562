// presenter-pictures.so: the terminal's pictures through libchafa, a module that the
// terminal backend loads for its first picture.
#include <type_traits>

#include "platform/pictures/TerminalPicture.h"

extern "C" const PictureProcedures* PresenterPictureProcedures() {
    static const PictureProcedures procedures{DetectPictureTerminal, ReleasePictureTerminal,
                                              RenderPicture};
    return &procedures;
}
static_assert(std::is_same_v<decltype(PresenterPictureProcedures), PictureProceduresEntry>);
