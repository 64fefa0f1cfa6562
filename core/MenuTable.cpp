// The menu table of the editor's main loop: item code of RunMenuBar and its command. One
// row an item; add a row where a command lands. Separators (6, 8, 11, 19, 22, 26, 28, 31,
// 36) and 40 (Esc) have none.
#include "core/CommandTables.h"
#include "core/EndProgram.h"
#include "core/InfoScreen.h"
#include "core/PageOperations.h"
#include "editor/Brushes.h"
#include "editor/CharPicker.h"
#include "editor/ColourPalette.h"
#include "editor/Typing.h"
#include "project/Export.h"
#include "project/PictureLoad.h"
#include "project/ProjectFile.h"
#include "project/TextImport.h"
#include "runner/JumpData.h"
#include "runner/PageCommands.h"
#include "runner/Show.h"
#include "state/History.h"
#include "state/ProgramState.h"
#include "ui/MenuBar.h"

namespace {

const MenuCommand Items[] = {
    {0, NewProject},                                                   // neu erstellen
    {1, [] { LoadProject(true); }},                                    // laden
    {2, [] { LoadProject(false); }},                                   // hinzufügen
    {3, [] { SaveProject(false); }},                                   // speichern     <F1!>
    {4, [] { SaveProject(true); }},                                    // speichern unter ...
    {5, ExportDialog},                                                 // exportieren ...
    {7, LoadPicture},                                                  // Grafik laden
    {9, [] { RunShow(1); }},                                           // Ablauf starten
    {10, [] { RunShow(State.CurrentPage); }},                          // Ablauf fortsetzen
    {12, ShowInfo},                                                    // Info
    {13, EndProgram},                                                  // Programmende
    {14, [] { GoToPage(static_cast<Byte>(State.CurrentPage - 1)); }},  // zur vorherigen Seite
    {15, [] { GoToPage(static_cast<Byte>(State.CurrentPage + 1)); }},  // zur nächsten Seite
    {16, [] { GoToPage(1); }},                                         // zur ersten Seite
    {17, [] { GoToPage(State.PageCount); }},                           // zur letzte Seite
    {18, GoToPageDialog},                                              // zur Seite...
    {20, ClearPage},                                                   // Seite löschen
    {21, RecolourPage},                                                // Seite einfärben
    {23, CopyPageDialog},                                              // Seite kopieren auf ...
    {24, RemovePage},                                                  // Seite entfernen
    {25, ImportText},                                                  // Text importieren
    {27, EditJumpData},                                                // Sprungdaten eingeben
    {29, TestPageCommands},                                            // Seitenbefehle testen
    {30, ColourPalette},                                               // Farbpalette
    {32,                                                               // Sonderzeichen ... <F5>
     [] {
         Byte ch = 0;
         if (PickChar("Zeichen", ch)) TypeChar(ch);
     }},
    {33, [] { LineBrush(SingleLines); }},  // Linienpinsel ────
    {34, [] { LineBrush(DoubleLines); }},  // Linienpinsel ════
    {35,                                   // Sonderzeichen ... <F6>
     [] {
         Byte ch = 0;
         if (PickChar("Pinsel", ch)) CharBrush(ch);
     }},
    {37, [] { ColourBrush(ColourMode); }},    // Farbpinsel
    {38, [] { ColourBrush(BlinkOnMode); }},   // Zeichen blinken
    {39, [] { ColourBrush(BlinkOffMode); }},  // Zeichen normal
    {UndoMenuItem, [] { Undo(); }},           // rückgängig    <Strg+Z>
    {RedoMenuItem, [] { Redo(); }},           // wiederholen   <Strg+Y>
};

}  // namespace

std::span<const MenuCommand> MenuTable() {
    return Items;
}

void OpenMenuBar() {
    RunMenuCommand(RunMenuBar(
        {State.CurrentPage, State.PageCount, State.OverwriteMode != 0, State.ProjectFileName}));
}

bool RunMenuCommand(Byte code) {
    for (const MenuCommand& m : Items)
        if (m.Code == code) {
            m.Action();
            return true;
        }
    return false;
}
