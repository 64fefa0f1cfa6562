// The PC speaker of both backends: a square wave at 1193181 / divisor Hz through SDL's audio
// subsystem (no video needed), with a short beep for the bell; silence where there is no
// audio device. The module presenter-sound.so (apps/sound_module.cpp); the backends reach
// it through SpeakerOnDemand.
#pragma once

#include <memory>
#include <mutex>

#include "platform/SpeakerDevice.h"
#include "platform/SquareWave.h"

class Speaker : public SpeakerDevice {
  public:
    // Nothing is opened yet: the audio device is opened at the first tone or bell, or by
    // Prepare; without one every tone is silent.
    Speaker();
    ~Speaker() override;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    void SetTone(unsigned divisor) override;
    void Bell() override;
    void Prepare() override;
    void CloseWhenQuiet() override;
    int MsUntilQuietClose() const override;
    bool HasDevice();  // prepares
    bool DeviceOpen() const;

    struct State;  // the device and the wave, behind a lock

  private:
    std::unique_ptr<State> state_;
};
