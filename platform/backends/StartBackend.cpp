#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/Backends.h"

bool StartBackend() {
    const char* choice = std::getenv("PRESENTER_DISPLAY");
    std::unique_ptr<Backend> backend;
    bool told = false;
    if (choice && std::strcmp(choice, "terminal") == 0) {
        backend = MakeTerminalBackend(&told);
    } else if (choice && std::strcmp(choice, "window") == 0) {
        backend = MakeWindowBackend();
    } else if (choice && *choice) {
        std::fprintf(stderr, "PRESENTER_DISPLAY=%s: erlaubt sind window und terminal\n", choice);
        return false;
    } else {
        backend = MakeWindowBackend();
        if (!backend) backend = MakeTerminalBackend(&told);
    }
    if (!backend && told) return false;
    if (!backend) {
        std::fprintf(stderr, "Keine Anzeige: weder ein Fenster noch ein Terminal ist verfügbar\n");
        return false;
    }
    InstallBackend(std::move(backend));
    return true;
}
