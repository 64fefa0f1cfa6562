// The menu table of the editor's main loop: the command of each item of the menu bar. A new
// item of the bar wants its command here (the compiler says so); separators and Esc have
// none.
#include "core/CommandTables.h"
#include "core/EndProgram.h"
#include "core/InfoScreen.h"
#include "core/PageOperations.h"
#include "editor/Brushes.h"
#include "editor/CharPicker.h"
#include "editor/ColourPalette.h"
#include "editor/Typing.h"
#include "project/ExportDialog.h"
#include "project/PictureLoad.h"
#include "project/ProjectFile.h"
#include "project/TextImport.h"
#include "runner/JumpData.h"
#include "runner/PageCommands.h"
#include "runner/Show.h"
#include "state/History.h"
#include "state/ProgramState.h"
#include "ui/MenuBar.h"

// In the main loop's Alt path this runs inside one history step, so whatever a single command
// changes is undone as a whole. The switch has no default label, which is what lets the compiler
// report an item that has no case.
void RunMenuCommand(MenuItem item) {
    switch (item) {
        case MenuItem::NewProject:
            NewProject();
            break;
        case MenuItem::LoadProject:
            LoadProject(true);
            break;
        case MenuItem::AddProject:
            // The same routine as for loading; the flag alone tells the two items apart.
            LoadProject(false);
            break;
        case MenuItem::SaveProject:
            SaveProject(false);
            break;
        case MenuItem::SaveProjectAs:
            SaveProject(true);
            break;
        case MenuItem::Export:
            ExportDialog();
            break;
        case MenuItem::LoadPicture:
            LoadPicture();
            break;
        case MenuItem::StartShow:
            RunShow(1);
            break;
        case MenuItem::ContinueShow:
            RunShow(State.CurrentPage);
            break;
        case MenuItem::Info:
            ShowInfo();
            break;
        case MenuItem::EndProgram:
            EndProgram();
            break;

        case MenuItem::PreviousPage:
            // There is no range check here: run on page 1, this would hand 0 to GoToPage.
            GoToPage(static_cast<Byte>(State.CurrentPage - 1));
            break;
        case MenuItem::NextPage:
            // On the last page this asks for PageCount + 1, the number that adds a page: from page
            // 12 of 12 it asks for 13.
            GoToPage(static_cast<Byte>(State.CurrentPage + 1));
            break;
        case MenuItem::FirstPage:
            GoToPage(1);
            break;
        case MenuItem::LastPage:
            GoToPage(State.PageCount);
            break;
        case MenuItem::GoToPage:
            GoToPageDialog();
            break;
        case MenuItem::ClearPage:
            ClearPage();
            break;
        case MenuItem::RecolourPage:
            RecolourPage();
            break;
        case MenuItem::CopyPage:
            CopyPageDialog();
            break;
        case MenuItem::RemovePage:
            RemovePage();
            break;
        case MenuItem::ImportText:
            ImportText();
            break;
        case MenuItem::JumpData:
            EditJumpData();
            break;
        case MenuItem::TestPageCommands:
            TestPageCommands();
            break;

        case MenuItem::Palette:
            ColourPalette();
            break;
        case MenuItem::PickCharacter: {
            Byte ch = 0;
            // PickChar fills ch on Esc too, so its result, not ch, decides whether anything is
            // typed.
            if (PickChar("Zeichen", ch)) TypeChar(ch);
            break;
        }
        case MenuItem::Undo:
            Undo();
            break;
        case MenuItem::Redo:
            Redo();
            break;

        case MenuItem::SingleLineBrush:
            // The brushes are modal and come back only after Esc or with Alt held, so a whole
            // round of painting belongs to this one command. If Alt is still held then, the next
            // pass of the main loop opens the menu again.
            LineBrush(SingleLines);
            break;
        case MenuItem::DoubleLineBrush:
            LineBrush(DoubleLines);
            break;
        case MenuItem::CharacterBrush: {
            Byte ch = 0;
            if (PickChar("Pinsel", ch)) CharBrush(ch);
            break;
        }
        case MenuItem::ColourBrush:
            // One brush serves three items, and the mode picks what happens to the attribute of a
            // cell: 0x1E becomes 0x9E with BlinkOnMode and 0x1E again with BlinkOffMode.
            ColourBrush(ColourMode);
            break;
        case MenuItem::BlinkOn:
            ColourBrush(BlinkOnMode);
            break;
        case MenuItem::BlinkOff:
            ColourBrush(BlinkOffMode);
            break;

        // These are listed by name because a default label would also swallow a new item that
        // still lacks its command.
        case MenuItem::ProjectLine1:
        case MenuItem::ProjectLine2:
        case MenuItem::ProjectLine3:
        case MenuItem::PageLine1:
        case MenuItem::PageLine2:
        case MenuItem::PageLine3:
        case MenuItem::PageLine4:
        case MenuItem::CharactersLine1:
        case MenuItem::CharactersLine2:
        case MenuItem::BrushLine:
        case MenuItem::None:
            break;
    }
}

void OpenMenuBar() {
    // The command starts only after RunMenuBar has returned its choice, and it works on State
    // itself, not on the values passed here for the bar.
    RunMenuCommand(RunMenuBar(
        {State.CurrentPage, State.PageCount, State.OverwriteMode != 0, State.ProjectFileName}));
}
