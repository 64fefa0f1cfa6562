// The speaker of a backend, whose module (presenter-sound.so: SDL's audio and what it
// pulls) is loaded when the first tone or bell is to sound, or when a melody is set: a show
// without sound never maps the audio libraries. Without the module every tone is silent.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/SpeakerDevice.h"

class SpeakerOnDemand : public SpeakerDevice {
  public:
    void SetTone(unsigned divisor) override;
    void Bell() override;
    void Prepare() override;
    void CloseWhenQuiet() override;
    int MsUntilQuietClose() const override;
    bool Loaded() const { return device_.load() != nullptr; }

  private:
    SpeakerDevice* Load();
    std::mutex lock_;  // the first tone may come from the tick thread
    bool tried_ = false;
    std::unique_ptr<SpeakerDevice> owned_;
    std::atomic<SpeakerDevice*> device_{nullptr};
};

// The entry of the sound module.
using MakeSpeakerEntry = void(std::unique_ptr<SpeakerDevice>& out);
inline constexpr const char* SoundModule = "presenter-sound.so";
inline constexpr const char* MakeSpeakerName = "PresenterMakeSpeaker";
