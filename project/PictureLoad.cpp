/*
 * Shows a chosen picture until Esc; the page is stored before the picture covers it, so ShowPage
 * can restore it whether or not ShowBmp succeeds.
 */
#include "project/PictureLoad.h"

#include "platform/Console.h"
#include "project/FileDialog.h"
#include "runner/Bmp.h"
#include "state/ProgramState.h"
#include "ui/Screen.h"

void LoadPicture() {
    CountedString picture;
    if (!ChooseFile(picture)) return;
    StorePage(State.CurrentPage);
    if (ShowBmp(picture)) {
        while (ReadKey() != KeyEsc) {
        }
        SetTextMode();
        ShowPage(State.CurrentPage);
        SetCursorShape(CursorShape::Editing);
    } else {
        ShowPage(State.CurrentPage);
    }
}
