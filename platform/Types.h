// The shared types of both programs: cells, the screen image and counted strings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

using Byte = std::uint8_t;

// One screen cell: the CP437 character and its attribute (bits 0-3 foreground,
// bits 4-6 background, bit 7 blink).
struct Cell {
    Byte Ch;
    Byte Attr;
};
static_assert(sizeof(Cell) == 2);

inline constexpr int ScreenCols = 80;
inline constexpr int ScreenRows = 25;

// 25 rows of 80 cells, row by row, character byte then attribute byte:
// cell (c, r), both 1-based, starts at byte ((r-1)*80 + (c-1))*2.
using ScreenImage = std::array<Byte, ScreenCols * ScreenRows * 2>;
static_assert(sizeof(ScreenImage) == 4000);

constexpr int CellOffset(int col, int row) {
    return ((row - 1) * ScreenCols + (col - 1)) * 2;
}

// Text of up to 255 CP437 bytes; a smaller capacity is kept by its users.
using CountedString = std::string;
inline constexpr std::size_t MaxCountedLength = 255;
