// The two tables of the main loop: which command a key runs and which command a menu item
// runs. Each command is found in one step in core/KeyTable.cpp or core/MenuTable.cpp.
#pragma once

#include "platform/Types.h"
#include "ui/MenuBar.h"

// A key of the editor: an ordinary key value (Extended false) or an extended key, 0
// followed by its scan code (Extended true). Characters 32..255 are typed (TypeChar);
// keys in neither the table nor that range do nothing.
struct KeyCommand {
    bool Extended;
    Byte Code;
    void (*Action)();
};

// Runs the command of a key; false when the table has none for it.
bool RunKeyCommand(bool extended, Byte code);
// Runs the command of a menu item; separators and MenuItem::None do nothing.
void RunMenuCommand(MenuItem item);
// Opens the menu bar for the current page and runs the item chosen there.
void OpenMenuBar();
