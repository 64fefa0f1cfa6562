/*
 * Passes speaker calls on to a device that is loaded from a module once, on first need. Tones,
 * bells and Prepare go through Load; silence and the closing calls use only a device that is
 * already there.
 */
#include "platform/SpeakerOnDemand.h"

#include "platform/Modules.h"

SpeakerDevice* SpeakerOnDemand::Load() {
    if (SpeakerDevice* d = device_.load()) return d;
    std::lock_guard<std::mutex> guard(lock_);
    if (!tried_) {
        // Set before the attempt, so a missing module is not searched for again at every tone.
        tried_ = true;
        std::string why;  // without the module the program is silent, as without a sound card
        if (auto* make = ModuleFunction<MakeSpeakerEntry>(SoundModule, MakeSpeakerName, why))
            make(owned_);
        // Stored only once the device is complete, because other threads read this pointer without
        // the lock.
        device_.store(owned_.get());
    }
    return device_.load();
}

void SpeakerOnDemand::SetTone(unsigned divisor) {
    SpeakerDevice* d = divisor != 0 ? Load() : device_.load();
    if (d) d->SetTone(divisor);
}

void SpeakerOnDemand::Bell() {
    if (SpeakerDevice* d = Load()) d->Bell();
}

void SpeakerOnDemand::Prepare() {
    if (SpeakerDevice* d = Load()) d->Prepare();
}

void SpeakerOnDemand::CloseWhenQuiet() {
    if (SpeakerDevice* d = device_.load()) d->CloseWhenQuiet();
}

int SpeakerOnDemand::MsUntilQuietClose() const {
    SpeakerDevice* d = device_.load();
    return d ? d->MsUntilQuietClose() : -1;
}
