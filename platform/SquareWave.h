// The speaker's sound, for the speaker itself and for the melody of an exported video: a
// square wave at 1193181 / divisor Hz. The divisor is set from the program and from the
// timer tick; the audio callback reads it, so it is atomic.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr double SpeakerClockHz = 1193181.0;

struct SquareWave {
    std::atomic<unsigned> Divisor{0};  // 0: silent
    std::atomic<int> BellSamples{0};   // a short beep of its own goes over the tone
    double Phase = 0;                  // 0..1, kept across calls so a tone runs on smoothly
    int SampleRate = 48000;
    std::int16_t Amplitude = 6000;
};

inline constexpr unsigned BellDivisor = 1193181 / 800;

// Fills count mono samples with the current tone (silence when the divisor is 0).
void FillSquareWave(SquareWave& wave, std::int16_t* samples, int count);
