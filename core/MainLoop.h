// The editor's one loop at top level: it places the cursor, runs the command of a waiting
// key and opens the menu bar while Alt is held. Every command runs to its end inside a
// pass and comes back here.
#pragma once

[[noreturn]] void MainLoop();
