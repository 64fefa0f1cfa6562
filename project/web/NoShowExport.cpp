// The browser build has no exports that play (project/ShowExport.cpp is not built there):
// no name is one of theirs, so the menu and the command line treat .gif, .pdf ... as the
// unknown formats they are there.
#include "project/ShowExport.h"

const std::vector<std::string>& ShowExportExtensions() {
    static const std::vector<std::string> none;
    return none;
}

bool IsShowExportName(const CountedString&) {
    return false;
}

bool ShowExportPlays(const CountedString&) {
    return false;
}

bool ExportShow(const CountedString&, const ShowExportOptions&) {
    return false;
}
