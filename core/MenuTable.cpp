// The menu table of the editor's main loop: item code of RunMenuBar and its command. One
// row an item; add a row where a command lands. Separators (5, 7, 10, 18, 21, 25, 27, 30,
// 35) and 39 (Esc) have none.
#include "core/CommandTables.h"
#include "core/EndProgram.h"
#include "core/InfoScreen.h"
#include "core/PageOperations.h"
#include "editor/Brushes.h"
#include "editor/CharPicker.h"
#include "editor/ColourPalette.h"
#include "editor/Typing.h"
#include "project/PictureLoad.h"
#include "project/ProjectFile.h"
#include "project/TextImport.h"
#include "runner/JumpData.h"
#include "runner/PageCommands.h"
#include "runner/Show.h"
#include "state/ProgramState.h"
#include "ui/MenuBar.h"

namespace {

const MenuCommand Items[] = {
    {0, NewProject},                                                   // neu erstellen
    {1, [] { LoadProject(true); }},                                    // laden
    {2, [] { LoadProject(false); }},                                   // hinzufügen
    {3, [] { SaveProject(false); }},                                   // speichern     <F1!>
    {4, [] { SaveProject(true); }},                                    // speichern unter ...
    {6, LoadPicture},                                                  // Grafik laden
    {8, [] { RunShow(1); }},                                           // Ablauf starten
    {9, [] { RunShow(State.CurrentPage); }},                           // Ablauf fortsetzen
    {11, ShowInfo},                                                    // Info
    {12, EndProgram},                                                  // Programmende
    {13, [] { GoToPage(static_cast<Byte>(State.CurrentPage - 1)); }},  // zur vorherigen Seite
    {14, [] { GoToPage(static_cast<Byte>(State.CurrentPage + 1)); }},  // zur nächsten Seite
    {15, [] { GoToPage(1); }},                                         // zur ersten Seite
    {16, [] { GoToPage(State.PageCount); }},                           // zur letzte Seite
    {17, GoToPageDialog},                                              // zur Seite...
    {19, ClearPage},                                                   // Seite löschen
    {20, RecolourPage},                                                // Seite einfärben
    {22, CopyPageDialog},                                              // Seite kopieren auf ...
    {23, RemovePage},                                                  // Seite entfernen
    {24, ImportText},                                                  // Text importieren
    {26, EditJumpData},                                                // Sprungdaten eingeben
    {28, TestPageCommands},                                            // Seitenbefehle testen
    {29, ColourPalette},                                               // Farbpalette
    {31,                                                               // Sonderzeichen ... <F5>
     [] {
         Byte ch = 0;
         if (PickChar("Zeichen", ch)) TypeChar(ch);
     }},
    {32, [] { LineBrush(SingleLines); }},  // Linienpinsel ────
    {33, [] { LineBrush(DoubleLines); }},  // Linienpinsel ════
    {34,                                   // Sonderzeichen ... <F6>
     [] {
         Byte ch = 0;
         if (PickChar("Pinsel", ch)) CharBrush(ch);
     }},
    {36, [] { ColourBrush(ColourMode); }},    // Farbpinsel
    {37, [] { ColourBrush(BlinkOnMode); }},   // Zeichen blinken
    {38, [] { ColourBrush(BlinkOffMode); }},  // Zeichen normal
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
