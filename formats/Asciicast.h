// The show as terminal output in asciicast version 2, the recording format of terminal
// players: a header line, then one event line for each change of the screen (only the cells
// that changed, in the exact VGA colours as 24-bit SGR, the glyphs as Unicode) and a marker
// for each page. Built with a JSON library, line by line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"
#include "platform/terminal/TerminalFrame.h"

class AsciicastWriter {
  public:
    // title: UTF-8 (the project's name).
    explicit AsciicastWriter(const std::string& title);
    // The screen from atMs on (blinking already resolved into the phase shown: the blink
    // bit is not written); a marker (UTF-8) when not empty.
    void Screen(std::uint64_t atMs, const ScreenImage& screen, const std::string& marker);
    // The file: every line, the last event at endMs so that players hold the last screen.
    std::string Finish(std::uint64_t endMs);

  private:
    std::string lines_;
    std::string title_;
    FrameWriter terminal_;
};

// A screen with blinking resolved: the blink bit cleared, and in the phase in which
// blinking characters are hidden their foreground set to their background.
ScreenImage BlinkResolved(const ScreenImage& screen, bool blinkVisible);
