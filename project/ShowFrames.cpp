/*
 * Turns a ShowRecording into timed frames and draws them as pixels. FramesOf gives a steady state
 * one frame, cuts a blinking text screen at the moments NextBlinkChange computes, and then merges
 * what is too short. A frame holds only an index into the recording's states, so DrawShowFrame
 * must get the same unchanged recording that the frames were made from.
 */
#include "project/ShowFrames.h"

#include <algorithm>

#include "platform/raster/VgaRaster.h"

namespace {

constexpr int BlinkFrames = 16;  // frames of the adapter in each phase

bool GlyphDrawn(const ConsoleFont& font, Byte ch) {
    const auto& rows = font.Rows[ch];
    return std::any_of(rows.begin(), rows.end(), [](Byte b) { return b != 0; });
}

}  // namespace

// Phases are counted from time 0, not from the start of a state. Rounding up makes the result
// always later than ms, which keeps the loop in FramesOf moving. With 70 frames a second, for
// instance, ms = 0 gives phase 1, 16000 / 70 and so 229.
std::uint64_t NextBlinkChange(std::uint64_t ms) {
    const std::uint64_t phase = ms * FramesPerSecond / 1000 / BlinkFrames + 1;
    const std::uint64_t frames = phase * BlinkFrames * 1000;
    return (frames + FramesPerSecond - 1) / FramesPerSecond;
}

bool ShowsBlinking(const ScreenImage& screen, const ConsoleFont& font) {
    for (std::size_t i = 0; i < screen.size(); i += 2) {
        const Byte attr = screen[i + 1];
        // Attribute 0x87 counts if its character has any pixels; 0x80 does not, being black on
        // black. Without this test such a screen would be cut into frames that all look alike.
        if ((attr & 0x80) && VgaPalette[attr & 15] != VgaPalette[(attr >> 4) & 7] &&
            GlyphDrawn(font, screen[i]))
            return true;
    }
    return false;
}

ShowFrames FramesOf(const ShowRecording& recording, const ConsoleFont& font,
                    std::uint64_t shortestMs) {
    ShowFrames out;
    out.Width = TextWidth;
    out.Height = TextHeight;
    for (const ShownState& s : recording.States)
        if (s.Picture) {
            out.Width = std::max(TextWidth, GraphicsWidth);
            out.Height = std::max(TextHeight, GraphicsHeight);
        }
    std::vector<ShowFrame> all;
    for (std::size_t i = 0; i < recording.States.size(); ++i) {
        const ShownState& s = recording.States[i];
        const std::uint64_t end =
            i + 1 < recording.States.size() ? recording.States[i + 1].AtMs : recording.EndMs;
        // A state that begins at or after its end would only add an empty frame.
        if (end <= s.AtMs) continue;
        if (s.Picture || !ShowsBlinking(s.Screen, font)) {
            all.push_back({s.AtMs, end, i, true});
            continue;
        }
        for (std::uint64_t t = s.AtMs; t < end;) {
            const std::uint64_t next = std::min(end, NextBlinkChange(t));
            all.push_back({t, next, i, TextBlinkVisible(t)});
            t = next;
        }
    }
    // A short frame hands its start to the next one, also several times in a row: with a limit of
    // 20 ms, 0-5, 5-12 and 12-50 become one frame 0-50 with the third one's picture, and Merged is
    // 2.
    for (ShowFrame& f : all) {
        std::vector<ShowFrame>& kept = out.Frames;
        if (!kept.empty() && kept.back().EndMs - kept.back().StartMs < shortestMs) {
            f.StartMs = kept.back().StartMs;  // the one too short gives way to this one
            kept.pop_back();
            ++out.Merged;
        }
        kept.push_back(f);
    }
    std::vector<ShowFrame>& kept = out.Frames;
    // No later frame can take over from the last one, so the one before is lengthened: 0-100 and
    // 100-110 become 0-110.
    if (kept.size() >= 2 && kept.back().EndMs - kept.back().StartMs < shortestMs) {
        kept[kept.size() - 2].EndMs = kept.back().EndMs;
        kept.pop_back();
        ++out.Merged;
    }
    // A lone frame has no neighbour to join, so it is stretched to the limit, even past the
    // recording's end.
    if (kept.size() == 1 && kept[0].EndMs - kept[0].StartMs < shortestMs)
        kept[0].EndMs = kept[0].StartMs + shortestMs;
    return out;
}

void DrawShowFrame(const ShowRecording& recording, const ShowFrames& frames, const ShowFrame& frame,
                   const ConsoleFont& font, std::uint32_t* pixels) {
    const ShownState& s = recording.States[frame.State];
    const int w = s.Picture ? GraphicsWidth : TextWidth;
    const int h = s.Picture ? GraphicsHeight : TextHeight;
    const int x0 = (frames.Width - w) / 2, y0 = (frames.Height - h) / 2;
    const std::size_t stride = static_cast<std::size_t>(frames.Width);
    if (w == frames.Width && h == frames.Height) {
        if (s.Picture) {
            DrawGraphicsFrame(*s.Picture, pixels);
        } else {
            const TextCursor none{1, 1, 1, 0, false};
            DrawTextFrame(s.Screen, font, frame.BlinkVisible, none, pixels);
        }
        return;
    }
    // The drawing functions get no stride, so a smaller frame is drawn in a buffer of its own
    // width and then copied row by row.
    std::vector<std::uint32_t> own(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (s.Picture) {
        DrawGraphicsFrame(*s.Picture, own.data());
    } else {
        const TextCursor none{1, 1, 1, 0, false};
        DrawTextFrame(s.Screen, font, frame.BlinkVisible, none, own.data());
    }
    std::fill(pixels, pixels + stride * static_cast<std::size_t>(frames.Height), VgaPalette[0]);
    for (int y = 0; y < h; ++y)
        std::copy(
            own.begin() + static_cast<std::ptrdiff_t>(y) * w,
            own.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
            pixels + (static_cast<std::size_t>(y0 + y)) * stride + static_cast<std::size_t>(x0));
}
