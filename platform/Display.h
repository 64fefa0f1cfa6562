// What the console shows and a backend presents: the text screen, the graphics frame of
// mode 0x12 and the cursor. Plain data below both the console and the backends.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Types.h"

// Graphics mode 0x12: a 640x480 frame of colour indices 0..15, 16 palette registers that
// select one of 16 colour registers (6-bit red, green, blue each).
inline constexpr int GraphicsWidth = 640;
inline constexpr int GraphicsHeight = 480;
struct GraphicsState {
    std::array<Byte, GraphicsWidth * GraphicsHeight> Pixels{};
    std::array<Byte, 17> PaletteRegisters{};                // 16 registers and the border
    std::array<std::array<Byte, 3>, 16> ColourRegisters{};  // red, green, blue, 0..63
};

// What the backend shows: the console's state at the moment of presenting.
struct DisplayState {
    const ScreenImage* Screen;
    const GraphicsState* Graphics;
    int VideoMode;    // 3 text, 0x12 graphics
    int CursorCol;    // absolute screen column 1..80
    int CursorRow;    // absolute screen row 1..25
    int CursorStart;  // scan lines 0..7; start > end: hidden
    int CursorEnd;
    std::uint64_t GraphicsVersion;  // changes whenever the frame or its colours change
};
