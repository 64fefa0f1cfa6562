// The two tables of the main loop: which command a key runs and which command a menu item
// code runs. Each command is found in one step in core/KeyTable.cpp or core/MenuTable.cpp.
#pragma once

#include <span>

#include "platform/Types.h"

// A key of the editor: an ordinary key value (Extended false) or an extended key, 0
// followed by its scan code (Extended true). Characters 32..255 are typed (TypeChar);
// keys in neither the table nor that range do nothing.
struct KeyCommand {
    bool Extended;
    Byte Code;
    void (*Action)();
};

// A menu item code of RunMenuBar (0..39) and its command; 40 (NoMenuItem) does nothing.
struct MenuCommand {
    Byte Code;
    void (*Action)();
};

std::span<const KeyCommand> KeyTable();
std::span<const MenuCommand> MenuTable();

// Runs the command of a key or a menu code; false when the table has none for it.
bool RunKeyCommand(bool extended, Byte code);
bool RunMenuCommand(Byte code);
// Opens the menu bar for the current page and runs the item chosen there.
void OpenMenuBar();
