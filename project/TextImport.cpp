#include "project/TextImport.h"

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/ArtLoad.h"
#include "project/FileDialog.h"
#include "project/ProjectFile.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

namespace {

constexpr std::size_t LineRoom = 80;

enum class Source { None, Text, Art };

// Chooses the file, confirms and opens it (an art file is read whole into `art`); None
// when the user ended the command.
Source OpenToImport(TextFile& file, ArtPages& art) {
    CountedString chosen;
    for (;;) {
        if (!ChooseFile(chosen)) return Source::None;
        if (!Ask("Die aktuelle Seite wird beim Import überschrieben!"_cp, EndHint, GoOnHint))
            return Source::None;
        CountedString notArt;
        if (ReadArtFile(chosen, art, notArt)) return Source::Art;
        if (file.OpenForReading(chosen)) return Source::Text;
        if (!Ask("Projekt kann nicht geladen werden!"_cp, EndHint, AgainHint)) return Source::None;
    }
}

// The art's first 25 rows become the page, in the art's own colours.
void PutArt(const ArtPages& art) {
    const ScreenImage& first = art.Pages.front();
    for (int row = 1; row <= ScreenRows; ++row)
        for (int col = 1; col <= ScreenCols; ++col) {
            const auto at = static_cast<std::size_t>(CellOffset(col, row));
            WriteCell(col, row, first[at], first[at + 1]);
        }
}

}  // namespace

void ImportText() {
    TextFile file;
    ArtPages art;
    const Source source = OpenToImport(file, art);
    if (source == Source::Art) PutArt(art);
    if (source == Source::Text) {
        // Lines change only the cells they write; the page is not cleared first.
        for (int row = 1; row <= ScreenRows && !file.Eof();) {
            CountedString line = file.ReadLine(LineRoom);
            if (IoResult() != 0) {
                if (!Ask("Es gibt Probleme beim Laden von Disk!"_cp, EndHint, AgainHint)) break;
                continue;
            }
            GotoXY(1, row);
            WriteText(line);
            ++row;
        }
        file.Close();
    }
    if (source != Source::None) {
        State.ProjectSaved = 0;  // the imported page must not be lost at the end
        State.CursorCol = 1;
        State.CursorRow = 1;
    }
    // Only the first page's rows are taken: how many the art has, and where all of them go.
    for (const std::string& notice : art.Notices)
        if (notice != ArtNotice::TooManyPages) Notice(notice);
    if (source == Source::Art && art.Rows > ScreenRows)
        Notice("Nur die ersten 25 von " + std::to_string(art.Rows) +
               std::string(" Zeilen übernommen; alle: Projekt / hinzufügen"_cp));
}
