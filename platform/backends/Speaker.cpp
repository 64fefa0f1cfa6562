#include "platform/backends/Speaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

struct Speaker::State {
    SDL_AudioDeviceID device = 0;
    SquareWave wave;
};

namespace {

void FillAudio(void* user, Uint8* stream, int len) {
    FillSquareWave(*static_cast<SquareWave*>(user), reinterpret_cast<std::int16_t*>(stream),
                   len / static_cast<int>(sizeof(std::int16_t)));
}

// The audio libraries talk on stderr when they find no device; on a terminal that would
// land in the page, and for a window it is no news to the user. Their words are kept away
// while the device is opened.
class QuietStderr {
  public:
    QuietStderr() {
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

Speaker::Speaker() : state_(std::make_unique<State>()) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = FillAudio;
    want.userdata = &state_->wave;
    state_->device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (state_->device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // nothing to play on, nothing to watch
        return;
    }
    state_->wave.SampleRate = have.freq;
    SDL_PauseAudioDevice(state_->device, 0);
}

Speaker::~Speaker() {
    if (state_->device == 0) return;
    SDL_CloseAudioDevice(state_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::SetTone(unsigned divisor) {
    state_->wave.Divisor.store(divisor, std::memory_order_relaxed);
}

void Speaker::Bell() {
    state_->wave.BellSamples.store(state_->wave.SampleRate / 8);
}

bool Speaker::HasDevice() const {
    return state_->device != 0;
}
