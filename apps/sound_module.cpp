// presenter-sound.so: the speaker through SDL's audio, a module that a backend loads when
// the first tone is to sound.
#include <type_traits>

#include "platform/SpeakerOnDemand.h"
#include "platform/sound/Speaker.h"

extern "C" void PresenterMakeSpeaker(std::unique_ptr<SpeakerDevice>& out) {
    out = std::make_unique<Speaker>();
}
static_assert(std::is_same_v<decltype(PresenterMakeSpeaker), MakeSpeakerEntry>);
