#pragma once

#include <string_view>

// A line for the person at the command line or for the operator: "presenter: " and the line
// (UTF-8) on stderr in one piece, without printf (which the browser build would carry only
// for this).
void WriteStderrLine(std::string_view utf8Line);
