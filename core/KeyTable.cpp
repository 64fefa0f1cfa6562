// The key table of the editor's main loop. One row a key; add a row where a command lands.
#include "core/CommandTables.h"
#include "core/ProgramState.h"
#include "platform/Console.h"

namespace {

const KeyCommand Keys[] = {
    {true, Scan::F2, [] { GoToPage(static_cast<Byte>(State.CurrentPage - 1)); }},
    {true, Scan::F3, [] { GoToPage(static_cast<Byte>(State.CurrentPage + 1)); }},
};

}  // namespace

std::span<const KeyCommand> KeyTable() {
    return Keys;
}

bool RunKeyCommand(bool extended, Byte code) {
    for (const KeyCommand& k : Keys)
        if (k.Extended == extended && k.Code == code) {
            k.Action();
            return true;
        }
    return false;
}
