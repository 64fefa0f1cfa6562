// The info screen: what the program is, where it works, how much room is left and the
// most important keys. Shown at start and from the menu.
#pragma once

#include <cstdint>
#include <string_view>

#include "ProgramVersion.h"  // made by CMake from the project's VERSION
#include "platform/Types.h"

inline constexpr std::string_view ProgramVersionDate = "22.06.1997";

// Opens the window and waits for Enter or Esc; the screen is restored afterwards.
void ShowInfo();

// The line that shows the current directory, its label chosen by the path's length.
CountedString InfoPathLine(std::string_view path);

// Pages that the memory free at start-up can hold, at most MaxPages.
std::int32_t PageCapacity(std::int32_t memAtStart);

// Bytes in whole KBytes, toward zero on the 32-bit signed count (-1 gives 0).
std::int32_t KBytes(std::int64_t bytes);
