/*
 * Gives local time to the hundredth and random numbers from one shared generator. Its seed is
 * fixed, so the sequence repeats from run to run until Randomize is called.
 */
#include "platform/dos/Clock.h"

#include <unistd.h>

#include <ctime>
#include <random>

namespace {
std::mt19937 randomGenerator{12345};
}  // namespace

TimeOfDay GetTimeOfDay() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    ::localtime_r(&ts.tv_sec, &tm);
    return {tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 10'000'000)};
}

void Randomize() {
    TimeOfDay t = GetTimeOfDay();
    // Hundredths since midnight, 00:01:02.03 giving 6203, mixed with the process number so that
    // programs started together differ.
    randomGenerator.seed(
        static_cast<std::uint32_t>(((t.Hour * 60 + t.Min) * 60 + t.Sec) * 100 + t.Hund) ^
        static_cast<std::uint32_t>(::getpid()));
}
int RandomBelow(int n) {
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(randomGenerator);
}
