// The PC speaker of a terminal session: a square wave through SDL's audio subsystem (no
// video), silence where there is no audio device.
#pragma once

#include <memory>

class TerminalSpeaker {
  public:
    // Opens the audio device when there is one; without one every tone is silent.
    TerminalSpeaker();
    ~TerminalSpeaker();
    TerminalSpeaker(const TerminalSpeaker&) = delete;
    TerminalSpeaker& operator=(const TerminalSpeaker&) = delete;

    // Divisor of the 1193181 Hz clock, 0 silent; safe from any thread.
    void SetTone(unsigned divisor);
    bool HasDevice() const;

    struct State;

  private:
    std::unique_ptr<State> state_;
};
