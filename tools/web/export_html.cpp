// export_html OUT.html PROJECT [PLAYER]: the show as one HTML file (the command line's
// export uses the same procedure); the player defaults to the one FindWebPlayer finds.
#include <cstdio>

#include "platform/Dos.h"
#include "project/HtmlExport.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "export_html OUT.html PROJEKT [ABSPIELER]\n");
        return 2;
    }
    HtmlExportResult result;
    bool done = ExportShowHtml(FromFileSystemName(argv[2]), argv[1],
                               argc > 3 ? std::string(argv[3]) : FindWebPlayer(), result);
    for (const std::string& w : result.warnings) std::fprintf(stderr, "Warnung: %s\n", w.c_str());
    if (!done) std::fprintf(stderr, "%s\n", result.error.c_str());
    return done ? 0 : 1;
}
