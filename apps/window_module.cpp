// presenter-window.so: the window backend (SDL2 and all it pulls), a module that presenter
// loads when a window is to be opened. Everything of the platform below it comes from the
// program itself.
#include <type_traits>

#include "platform/window/MakeWindowBackend.h"

extern "C" void PresenterMakeWindowBackend(std::unique_ptr<Backend>& out, std::string* whyNot) {
    out = MakeWindowBackend(whyNot);
}
static_assert(std::is_same_v<decltype(PresenterMakeWindowBackend), MakeWindowEntry>);
