// The menu table of the editor's main loop: item code of RunMenuBar and its command. One
// row an item; add a row where a command lands. Separators (5, 7, 10, 18, 21, 25, 27, 30,
// 35) and 39 (Esc) have none.
#include "core/CommandTables.h"
#include "core/EndProgram.h"
#include "core/ProgramState.h"
#include "project/ProjectFile.h"
#include "project/TextImport.h"

namespace {

const MenuCommand Items[] = {
    {0, NewProject},                                                   // neu erstellen
    {1, [] { LoadProject(true); }},                                    // laden
    {2, [] { LoadProject(false); }},                                   // hinzufügen
    {3, [] { SaveProject(false); }},                                   // speichern     <F1!>
    {4, [] { SaveProject(true); }},                                    // speichern unter ...
    {12, EndProgram},                                                   // Programmende
    {13, [] { GoToPage(static_cast<Byte>(State.CurrentPage - 1)); }},  // zur vorherigen Seite
    {14, [] { GoToPage(static_cast<Byte>(State.CurrentPage + 1)); }},  // zur nächsten Seite
    {15, [] { GoToPage(1); }},                                         // zur ersten Seite
    {16, [] { GoToPage(State.PageCount); }},                           // zur letzte Seite
    {24, ImportText},                                                  // Text importieren
};

}  // namespace

std::span<const MenuCommand> MenuTable() {
    return Items;
}

bool RunMenuCommand(Byte code) {
    for (const MenuCommand& m : Items)
        if (m.Code == code) {
            m.Action();
            return true;
        }
    return false;
}
