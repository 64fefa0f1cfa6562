// The PC speaker of both backends: a square wave at 1193181 / divisor Hz through SDL's audio
// subsystem (no video needed), with a short beep for the bell; silence where there is no
// audio device.
#pragma once

#include <memory>
#include <mutex>

#include "platform/sound/SquareWave.h"

class Speaker {
  public:
    // Nothing is opened yet: the audio device is opened at the first tone or bell, or by
    // Prepare; without one every tone is silent.
    Speaker();
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // Divisor of the 1193181 Hz clock, 0 silent; safe from any thread.
    void SetTone(unsigned divisor);
    // An 800 Hz beep of 1/8 s over whatever sounds.
    void Bell();
    // Opens the device now (from the main program, before a melody's first tone is due on
    // the tick thread); nothing when it was tried before.
    void Prepare();
    bool HasDevice();  // prepares
    // An open device keeps a sound thread awake all the time, silent or not: it is closed
    // after QuietCloseMs of silence and opened again by the next tone or bell. The backend
    // calls CloseWhenQuiet while it waits, at the latest after MsUntilQuietClose (-1: the
    // device is closed, nothing to do).
    static constexpr int QuietCloseMs = 2000;
    void CloseWhenQuiet();
    int MsUntilQuietClose() const;
    bool DeviceOpen() const;

    struct State;  // the device and the wave, behind a lock

  private:
    std::unique_ptr<State> state_;
};
