#include "project/TextImport.h"

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/FileDialog.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

constexpr std::size_t LineRoom = 80;

// Chooses the file, confirms and opens it; false when the user ended the command.
bool OpenTextToImport(TextFile& file) {
    for (;;) {
        if (!ChooseFile()) return false;
        if (!MessageBox("Die aktuelle Seite wird beim Import überschrieben!"_cp, "Ende mit [Esc]",
                        "Weiter mit [<─┘]"_cp))
            return false;
        if (file.OpenForReading(State.ProjectFileName)) return true;
        IoResult();
        if (!MessageBox("Projekt kann nicht geladen werden!"_cp, "Ende mit [Esc]",
                        "Nochmal mit [<─┘]"_cp))
            return false;
    }
}

}  // namespace

void ImportText() {
    // The file dialog hands the chosen path over in the project's name.
    const CountedString projectName = State.ProjectFileName;
    TextFile file;
    if (OpenTextToImport(file)) {
        // Lines change only the cells they write; the page is not cleared first.
        for (int row = 1; row <= ScreenRows && !file.Eof();) {
            CountedString line = file.ReadLine(LineRoom);
            if (IoResult() != 0) {
                if (!MessageBox("Es gibt Probleme beim Laden von Disk!"_cp, "Ende mit [Esc]",
                                "Nochmal mit [<─┘]"_cp))
                    break;
                continue;
            }
            GotoXY(1, row);
            WriteText(line);
            ++row;
        }
        file.Close();
        State.ProjectSaved = 0;  // the imported page must not be lost at the end
        State.CursorCol = 1;
        State.CursorRow = 1;
    }
    State.ProjectFileName = projectName;
}
