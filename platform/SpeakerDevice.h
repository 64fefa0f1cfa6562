// The PC speaker as both backends use it: a square wave at 1193181 / divisor Hz with a
// short beep for the bell. The real one (platform/sound, SDL's audio) is a module of its
// own; SpeakerOnDemand opens it when the first tone is to sound.
#pragma once

class SpeakerDevice {
  public:
    virtual ~SpeakerDevice() = default;
    // Divisor of the 1193181 Hz clock, 0 silent; safe from any thread.
    virtual void SetTone(unsigned divisor) = 0;
    // An 800 Hz beep of 1/8 s over whatever sounds.
    virtual void Bell() = 0;
    // Opens the device now (from the main program, before a melody's first tone is due on
    // the tick thread); nothing when it was tried before.
    virtual void Prepare() = 0;
    // An open device keeps a sound thread awake all the time, silent or not: it is closed
    // after QuietCloseMs of silence and opened again by the next tone or bell. The backend
    // calls CloseWhenQuiet while it waits, at the latest after MsUntilQuietClose (-1: the
    // device is closed, nothing to do).
    static constexpr int QuietCloseMs = 2000;
    virtual void CloseWhenQuiet() = 0;
    virtual int MsUntilQuietClose() const = 0;
};
