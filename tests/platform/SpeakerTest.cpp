// The speaker: a square wave at 1193181 / divisor Hz, silence at divisor 0, as
// SDL's disk audio driver records it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/SpeakerOnDemand.h"
#include "platform/sound/Speaker.h"

namespace {

TEST(Speaker, PlaysTheDivisorsFrequencyAsASquareWave) {
    auto file =
        std::filesystem::temp_directory_path() / ("speaker-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        Speaker speaker;
        ASSERT_TRUE(speaker.HasDevice());
        speaker.SetTone(1193181 / 1000);  // 1000 Hz
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        speaker.SetTone(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    unsetenv("SDL_AUDIODRIVER");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    std::filesystem::remove(file);
    ASSERT_GT(samples.size(), 4800u);

    // The sounding part: two levels only, changing about 2000 times a second at 48000 Hz.
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    std::size_t last = first;
    while (last < samples.size() && samples[last] != 0) ++last;
    ASSERT_GT(last - first, 4800u);
    int changes = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        EXPECT_EQ(std::abs(samples[i]), std::abs(samples[first]));
        if (samples[i] != samples[i - 1]) ++changes;
    }
    double seconds = static_cast<double>(last - first) / 48000.0;
    EXPECT_NEAR(changes / seconds / 2, 1000.0, 20.0);
    // After divisor 0 only silence.
    for (std::size_t i = last; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0);
}

// Nothing is opened before the first tone. Silent for a while, the device is closed (its sound
// thread would wake all the time); the next tone opens it again and sounds.
TEST(Speaker, ClosesTheDeviceWhenQuietAndOpensItForTheNextTone) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        Speaker speaker;
        EXPECT_FALSE(speaker.DeviceOpen());  // nothing opens before a tone is to sound
        ASSERT_TRUE(speaker.HasDevice());
        EXPECT_TRUE(speaker.DeviceOpen());
        EXPECT_GT(speaker.MsUntilQuietClose(), 0);
        speaker.CloseWhenQuiet();  // not quiet long enough yet
        EXPECT_TRUE(speaker.DeviceOpen());
        std::this_thread::sleep_for(std::chrono::milliseconds(Speaker::QuietCloseMs + 50));
        EXPECT_EQ(speaker.MsUntilQuietClose(), 0);
        speaker.CloseWhenQuiet();
        EXPECT_FALSE(speaker.DeviceOpen());
        EXPECT_EQ(speaker.MsUntilQuietClose(), -1);
        speaker.SetTone(1193181 / 440);
        EXPECT_TRUE(speaker.DeviceOpen());
        std::this_thread::sleep_for(std::chrono::milliseconds(Speaker::QuietCloseMs + 50));
        speaker.CloseWhenQuiet();  // a tone that sounds keeps it open
        EXPECT_TRUE(speaker.DeviceOpen());
        speaker.SetTone(0);
        speaker.Bell();
        EXPECT_TRUE(speaker.DeviceOpen());
    }
    unsetenv("SDL_AUDIODRIVER");
}

// A backend's speaker loads its module (SDL's audio) for the first tone, not before: the
// silence a backend sets at its start and its looks for a quiet device load nothing.
TEST(Speaker, ABackendsSpeakerLoadsTheSoundModuleAtTheFirstTone) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SpeakerOnDemand speaker;
        speaker.SetTone(0);
        speaker.CloseWhenQuiet();
        EXPECT_EQ(speaker.MsUntilQuietClose(), -1);
        EXPECT_FALSE(speaker.Loaded());
        speaker.SetTone(1193181 / 440);
        ASSERT_TRUE(speaker.Loaded()) << "presenter-sound.so beside the test";
        EXPECT_GT(speaker.MsUntilQuietClose(), 0);  // open and sounding
        speaker.SetTone(0);
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
