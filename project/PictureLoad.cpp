#include "project/PictureLoad.h"

#include "platform/Console.h"
#include "project/FileDialog.h"
#include "project/ProjectFile.h"
#include "runner/Bmp.h"
#include "state/ProgramState.h"
#include "ui/Screen.h"

void LoadPicture() {
    // The file dialog hands its choice over in ProjectFileName.
    const CountedString projectName = State.ProjectFileName;
    ProjectNameKept kept;
    if (!ChooseFile()) return;
    StorePage(State.CurrentPage);
    if (ShowBmp(State.ProjectFileName)) {
        while (ReadKey() != KeyEsc) {
        }
        SetTextMode();
        ShowPage(State.CurrentPage);
        SetCursorShape(CursorShape::Editing);
    } else {
        ShowPage(State.CurrentPage);
    }
    State.ProjectFileName = projectName;
}
