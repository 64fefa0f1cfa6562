/*
 * Builds the line in memory first, so that one fwrite hands it over.
 */
#include "platform/StderrLine.h"

#include <cstdio>
#include <string>

void WriteStderrLine(std::string_view utf8Line) {
    std::string out = "presenter: ";
    out.append(utf8Line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}
