/*
 * Picks a backend from PRESENTER_DISPLAY, opens it and installs it. OpenWindow and
 * MakeTerminalBackend report failure by a null pointer; the window's reason comes back as text,
 * the terminal's flag says whether a message is still due. Only the automatic choice tries a
 * second backend.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Modules.h"
#include "platform/StderrLine.h"
#include "platform/backends/Backends.h"
#include "platform/terminal/MakeTerminalBackend.h"
#include "platform/window/MakeWindowBackend.h"

namespace {

// The window's module is loaded only where a display is named: a terminal maps nothing of it.
std::unique_ptr<Backend> OpenWindow(std::string* whyNot) {
    // Leaves whyNot empty, which StartBackend words as neither display variable being set.
    if (!DisplayNamed()) return nullptr;
    std::string why;
    auto* make = ModuleFunction<MakeWindowEntry>(WindowModule, MakeWindowName, why);
    if (!make) {
        *whyNot = why;
        return nullptr;
    }
    std::unique_ptr<Backend> backend;
    make(backend, whyNot);
    return backend;
}

}  // namespace

bool StartBackend() {
    const char* choice = std::getenv("PRESENTER_DISPLAY");
    std::unique_ptr<Backend> backend;
    bool told = false;
    std::string windowFailed;
    if (choice && std::strcmp(choice, "terminal") == 0) {
        backend = MakeTerminalBackend(&told);
    } else if (choice && std::strcmp(choice, "window") == 0) {
        backend = OpenWindow(&windowFailed);
        if (!backend) {
            WriteStderrLine("Kein Fenster: " +
                            (windowFailed.empty() ? "weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt"
                                                  : windowFailed));
            return false;
        }
    } else if (choice && *choice) {
        // The comparison is exact, so "Window" ends here, while an empty value counts as unset.
        WriteStderrLine("PRESENTER_DISPLAY=" + std::string(choice) +
                        ": erlaubt sind window und terminal");
        return false;
    } else {
        backend = OpenWindow(&windowFailed);
        if (!backend) backend = MakeTerminalBackend(&told);
    }
    // With told set, no second message follows; without it, the general one below adds the
    // window's reason if there is one.
    if (!backend && told) return false;
    if (!backend) {
        std::string why = windowFailed.empty() ? "" : " (Fenster: " + windowFailed + ")";
        WriteStderrLine("Keine Anzeige: weder ein Fenster noch ein Terminal ist verfügbar" + why);
        return false;
    }
    InstallBackend(std::move(backend));
    return true;
}
