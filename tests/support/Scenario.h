// Scenario tests over the headless backend: a fresh console and script for each test, and
// a way to run code that ends through Halt (the exit code comes back instead).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Console.h"
#include "platform/HeadlessBackend.h"
#include "platform/Types.h"

// Installs a new headless backend over a console at its power-on state; returns it for
// scripting.
HeadlessBackend& FreshHeadless();

// Runs body; returns the exit code when it ended through Halt (HeadlessBackend's
// ScriptEndedCode when the script ran out), nothing when it returned.
std::optional<int> RunUntilHalt(const std::function<void()>& body);

// Cell access for assertions (1-based column and row).
Byte CharAt(int col, int row);
Byte AttrAt(int col, int row);
// The characters of a row from col on, count cells long.
std::string RowText(int row, int col = 1, int count = 80);
// Text with trailing blanks removed.
std::string RowTextTrimmed(int row);
// True when the text appears anywhere on the screen (CP437).
bool ScreenContains(std::string_view text);
