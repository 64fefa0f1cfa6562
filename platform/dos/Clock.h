// The time of day and random numbers.
#pragma once

#include <cstdint>

struct TimeOfDay {
    int Hour, Min, Sec, Hund;
};
TimeOfDay GetTimeOfDay();
void Randomize();        // seeds from the time of day
int RandomBelow(int n);  // uniform in 0..n-1
