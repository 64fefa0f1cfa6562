/*
 * Plays a square wave of TimerClock / divisor Hz through an SDL audio callback. SetTone only
 * stores the divisor; FillAudio, on the audio thread, reads it once per buffer, so a new tone
 * starts with the next buffer.
 */
#include "platform/terminal/TerminalSpeaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

struct TerminalSpeaker::State {
    SDL_AudioDeviceID device = 0;
    int sampleRate = 48000;
    std::atomic<unsigned> divisor{0};
    double phase = 0;  // 0..1 within one period; only the audio thread touches it
};

namespace {

constexpr double TimerClock = 1193181.0;
constexpr Sint16 Amplitude = 6000;

void FillAudio(void* user, Uint8* stream, int len) {
    auto* s = static_cast<TerminalSpeaker::State*>(user);
    auto* samples = reinterpret_cast<Sint16*>(stream);
    int count = len / static_cast<int>(sizeof(Sint16));
    unsigned divisor = s->divisor.load(std::memory_order_relaxed);
    // Divisor 0 is silence, and must not reach the division below.
    if (divisor == 0) {
        for (int i = 0; i < count; ++i) samples[i] = 0;
        return;
    }
    // The part of a period that one sample covers: divisor 1000 at 48000 Hz gives about 0.025,
    // some 40 samples a period.
    double step = TimerClock / divisor / s->sampleRate;
    for (int i = 0; i < count; ++i) {
        samples[i] = s->phase < 0.5 ? Amplitude : static_cast<Sint16>(-Amplitude);
        s->phase += step;
        // Drops whole periods, since a small divisor can step over several at once. The remainder
        // carries into the next buffer, so the wave goes on without a jump.
        if (s->phase >= 1.0) s->phase -= static_cast<int>(s->phase);
    }
}

// The audio libraries talk on stderr when they find no device; on a terminal that would
// land in the page. Their words are kept away while the device is opened.
class QuietStderr {
  public:
    QuietStderr() {
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Without a saved copy stderr was never redirected.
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

TerminalSpeaker::TerminalSpeaker() : state_(std::make_unique<State>()) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{}, have{};
    want.freq = state_->sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = FillAudio;
    want.userdata = state_.get();
    state_->device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (state_->device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device opens paused, so the real rate is in place before the callback first reads it.
    state_->sampleRate = have.freq;
    SDL_PauseAudioDevice(state_->device, 0);
}

TerminalSpeaker::~TerminalSpeaker() {
    // Without a device the constructor has left no audio subsystem to quit.
    if (state_->device == 0) return;
    SDL_CloseAudioDevice(state_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TerminalSpeaker::SetTone(unsigned divisor) {
    state_->divisor.store(divisor, std::memory_order_relaxed);
}

bool TerminalSpeaker::HasDevice() const {
    return state_->device != 0;
}
