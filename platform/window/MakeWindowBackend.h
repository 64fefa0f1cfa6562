// The window backend as the choice of backends sees it: no SDL in this header. The window
// is the module presenter-window.so (apps/window_module.cpp), loaded only where a display is
// named.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Backend.h"

// A display to try: SDL_VIDEODRIVER, DISPLAY (X11) or WAYLAND_DISPLAY is set. Without one
// there is nothing to try, and nothing to say: SDL would otherwise go on to drivers that
// show nothing on a desktop (a console frame buffer, offscreen).
inline bool DisplayNamed() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

// The module's entry.
using MakeWindowEntry = void(std::unique_ptr<Backend>& out, std::string* whyNot);
inline constexpr const char* WindowModule = "presenter-window.so";
inline constexpr const char* MakeWindowName = "PresenterMakeWindowBackend";

// nullptr when no window can be opened here; whyNot gets the display's own reason when a
// window was tried and could not be opened (empty when there was no display at all).
std::unique_ptr<Backend> MakeWindowBackend(std::string* whyNot = nullptr);
