// chatter: the German conversation partner on the console.
#include <cstdio>
#include <string_view>

#include "ProgramVersion.h"  // made by CMake from the project's VERSION
#include "chatter/Conversation.h"
#include "platform/Dos.h"
#include "platform/LineConsole.h"

namespace {

// Settles the command line before the console is opened: help, version and errors return an exit
// code at once, and only a call without arguments starts the conversation.
constexpr int UsageExitCode = 2;

constexpr const char* Usage =
    "Aufruf: chatter\n"
    "\n"
    "Ein Gesprächspartner auf Deutsch: er liest eine Zeile nach der anderen und\n"
    "antwortet darauf. ENDE beendet das Gespräch.\n"
    "\n"
    "  -h, --help   diese Hilfe\n"
    "  --version    Name und Version\n";

// The options; -1 when the conversation is to start.
int CommandLine(int argc, char** argv) {
    if (argc < 2) return -1;
    const std::string_view arg = argv[1];
    if (argc == 2 && (arg == "--help" || arg == "-h")) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (argc == 2 && arg == "--version") {
        // The precision passes the length, so the text needs no terminating zero; it must be an
        // int, hence the cast.
        std::printf("chatter %.*s\n", static_cast<int>(ProgramVersion.size()),
                    ProgramVersion.data());
        return 0;
    }
    // A known option gets here only with something after it, so "chatter --help x" reports x as
    // surplus, while "chatter -x y" reports -x. A lone "-" counts as an argument.
    const bool option =
        arg.size() > 1 && arg[0] == '-' && arg != "--help" && arg != "-h" && arg != "--version";
    std::fprintf(stderr, "chatter: %s %s (Hilfe: chatter --help)\n",
                 option ? "unbekannte Option" : "überzähliges Argument",
                 option ? argv[1] : argv[argc - 1]);
    return UsageExitCode;
}

}  // namespace

int main(int argc, char** argv) {
    if (int code = CommandLine(argc, argv); code >= 0) return code;
    OpenLineConsole();
    InitConversation(WriteLine, RandomBelow);
    // The result is kept so that the console can be closed before returning it.
    int code = RunConversation();
    CloseLineConsole();
    return code;
}
