/*
 * Works out each sample from the divisor of that moment, so a new tone or a bell starts in the
 * middle of a buffer.
 */
#include "platform/SquareWave.h"

void FillSquareWave(SquareWave& wave, std::int16_t* samples, int count) {
    for (int i = 0; i < count; ++i) {
        unsigned divisor = wave.Divisor.load(std::memory_order_relaxed);
        if (wave.BellSamples.load(std::memory_order_relaxed) > 0) {
            divisor = BellDivisor;
            wave.BellSamples.fetch_sub(1, std::memory_order_relaxed);
        }
        if (divisor == 0) {
            samples[i] = 0;
            wave.Phase = 0;
            continue;
        }
        samples[i] = wave.Phase < 0.5 ? wave.Amplitude : static_cast<std::int16_t>(-wave.Amplitude);
        // Phase counts periods: divisor 1193 at 48000 Hz adds about 0.0208 a sample, so a period
        // takes some 48.
        wave.Phase += SpeakerClockHz / divisor / wave.SampleRate;
        if (wave.Phase >= 1.0) wave.Phase -= static_cast<int>(wave.Phase);
    }
}
