#include "platform/backends/Backends.h"

// Until the SDL window backend lands, no window can be opened.
std::unique_ptr<Backend> MakeWindowBackend() { return nullptr; }
