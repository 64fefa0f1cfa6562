#include "platform/sound/Speaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

struct Speaker::State {
    mutable std::mutex lock;  // opening and closing, against tones from the tick thread
    bool tried = false;       // the audio subsystem was started (at the first need)
    bool audioUp = false;     // the subsystem is up and a device could be opened
    SDL_AudioDeviceID device = 0;
    SquareWave wave;
    std::chrono::steady_clock::time_point lastSound = std::chrono::steady_clock::now();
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

Speaker::Speaker() : state_(std::make_unique<State>()) {}

namespace {

bool OpenDevice(Speaker::State& st);

// The audio subsystem and a device, at the first need (under the lock): a show without a
// melody never waits for the audio libraries, and a machine without sound pays nothing.
void StartAudio(Speaker::State& st) {
    if (st.tried) return;
    st.tried = true;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (!OpenDevice(st)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // nothing to play on, nothing to watch
        return;
    }
    st.audioUp = true;
}

}  // namespace

void Speaker::Prepare() {
    std::lock_guard<std::mutex> guard(state_->lock);
    StartAudio(*state_);
}

Speaker::~Speaker() {
    if (!state_->audioUp) return;
    if (state_->device) SDL_CloseAudioDevice(state_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

bool OpenDevice(Speaker::State& st) {
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = FillAudio;
    want.userdata = &st.wave;
    st.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (st.device == 0) return false;
    st.wave.SampleRate = have.freq;
    st.wave.Phase = 0;
    SDL_PauseAudioDevice(st.device, 0);
    st.lastSound = std::chrono::steady_clock::now();
    return true;
}

// A tone or the bell is about to sound: the device must be open.
void Sounding(Speaker::State& st) {
    std::lock_guard<std::mutex> guard(st.lock);
    st.lastSound = std::chrono::steady_clock::now();
    if (!st.tried) {
        StartAudio(st);
    } else if (st.audioUp && st.device == 0) {
        QuietStderr quiet;
        OpenDevice(st);
    }
}

}  // namespace

void Speaker::SetTone(unsigned divisor) {
    if (divisor != 0) Sounding(*state_);
    state_->wave.Divisor.store(divisor, std::memory_order_relaxed);
    if (divisor == 0) {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->lastSound = std::chrono::steady_clock::now();
    }
}

void Speaker::Bell() {
    Sounding(*state_);
    state_->wave.BellSamples.store(state_->wave.SampleRate / 8);
}

bool Speaker::HasDevice() {
    Prepare();
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->audioUp;
}

bool Speaker::DeviceOpen() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->device != 0;
}

int Speaker::MsUntilQuietClose() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    if (state_->device == 0) return -1;
    if (state_->wave.Divisor.load() != 0) return QuietCloseMs;  // sounding: look again later
    auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - state_->lastSound)
                     .count();
    return quiet >= QuietCloseMs ? 0 : static_cast<int>(QuietCloseMs - quiet);
}

void Speaker::CloseWhenQuiet() {
    if (MsUntilQuietClose() != 0) return;
    std::lock_guard<std::mutex> guard(state_->lock);
    if (state_->device == 0 || state_->wave.Divisor.load() != 0 ||
        state_->wave.BellSamples.load() > 0)
        return;
    SDL_CloseAudioDevice(state_->device);
    state_->device = 0;
}
