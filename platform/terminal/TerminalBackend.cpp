#include "platform/backends/Backends.h"

// Until the terminal backend lands, no terminal can be used.
std::unique_ptr<Backend> MakeTerminalBackend() { return nullptr; }
