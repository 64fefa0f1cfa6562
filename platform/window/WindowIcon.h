// The program's icon for the window (the window system's _NET_WM_ICON), drawn from the
// same shapes as the installed demo/presenter.svg, so that the window has it also where no
// desktop entry names it.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int WindowIconSize = 64;

// WindowIconSize x WindowIconSize pixels, 0xAARRGGBB, row by row; transparent around.
std::vector<std::uint32_t> WindowIconPixels();
