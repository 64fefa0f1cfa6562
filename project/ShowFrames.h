// The frames of a played show, as an animation or a video shows them: every state of the
// screen, a text screen with visibly blinking characters once for each phase of the blink
// (at the adapter's rate), each with the time it is seen; and each frame's pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/ConsoleFont.h"
#include "project/ShowRecording.h"

struct ShowFrame {
    std::uint64_t StartMs = 0, EndMs = 0;
    std::size_t State = 0;     // index into the recording's states
    bool BlinkVisible = true;  // the phase of blinking characters
};

struct ShowFrames {
    std::vector<ShowFrame> Frames;
    // One size for all: 720x400 when every frame is text; with a picture 720x480, the text
    // between black bars above and below it, the picture between bars at its sides.
    int Width = 0, Height = 0;
    int Merged = 0;  // frames shorter than the shortest delay, merged into their neighbours
};

// shortestMs: frames that would last less are merged (the later one shows, over both
// times; at the end the earlier one).
ShowFrames FramesOf(const ShowRecording& recording, const ConsoleFont& font,
                    std::uint64_t shortestMs);

// A screen shows blinking: a cell with the blink bit whose character is drawn in a colour
// other than its background.
bool ShowsBlinking(const ScreenImage& screen, const ConsoleFont& font);

// Draws a frame into pixels (frames.Width x frames.Height, 0xAARRGGBB): a text screen as
// the PNG export draws it (no cursor), a picture as its colour registers give it.
void DrawShowFrame(const ShowRecording& recording, const ShowFrames& frames, const ShowFrame& frame,
                   const ConsoleFont& font, std::uint32_t* pixels);

// The moment after ms at which the blink phase changes next.
std::uint64_t NextBlinkChange(std::uint64_t ms);
