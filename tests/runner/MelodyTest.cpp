// The background melody: one step every three timer ticks, notes, rests and "#", the tick
// count that is never reset, and the chaining to the handler that was there before.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Console.h"
#include "platform/Dos.h"
#include "platform/Timer.h"
#include "runner/Melody.h"
#include "tests/runner/RunnerFixture.h"

namespace {

int ticksSeen = 0;
void CountingTick() {
    ++ticksSeen;
}

struct Step {
    int tick;
    unsigned hz;  // 0 = off
};

class MelodyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = &FreshHeadless();
        InitMelody();
        ticksSeen = 0;
        before = GetTimerVector();
        SetTimerVector(CountingTick);
    }
    void TearDown() override {
        SetMelody("");
        SetTimerVector(before);
    }
    // Lets virtual time run up to the given tick (from time 0), a millisecond at a time, so
    // that each tone is recorded in the millisecond of its tick.
    void RunUntilTick(int ticks) {
        std::uint64_t until =
            static_cast<std::uint64_t>(std::ceil(ticks * 1000.0 / TicksPerSecond));
        while (backend->now < until) Delay(1);
    }
    // The recorded tones as (tick, frequency) pairs.
    std::vector<Step> Steps() const {
        std::vector<Step> out;
        for (const ToneRecord& t : backend->tones)
            out.push_back({static_cast<int>(std::floor(t.atMs * TicksPerSecond / 1000.0)),
                           t.divisor ? 1193181u / t.divisor : 0u});
        return out;
    }
    static unsigned Hz(char note) { return 1193181u / (1193181u / NoteFrequency(note)); }
    HeadlessBackend* backend = nullptr;
    TickHandler before = nullptr;
};

void ExpectSteps(const std::vector<Step>& got, const std::vector<Step>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].tick, want[i].tick) << "step " << i;
        EXPECT_EQ(got[i].hz, want[i].hz) << "step " << i;
    }
}

TEST_F(MelodyTest, EachCharacterIsOneStepThenSilence) {
    TickCount = 0;
    SetMelody("CEG");
    EXPECT_TRUE(MelodyActive);
    RunUntilTick(20);
    // A step on every third tick from the first tick at which the count passes 3.
    ExpectSteps(Steps(), {{4, Hz('C')}, {7, Hz('E')}, {10, Hz('G')}, {13, 0}});
    EXPECT_EQ(ticksSeen, 20);  // the earlier handler still gets every tick
    SetMelody("");
    EXPECT_FALSE(MelodyActive);
    EXPECT_EQ(GetTimerVector(), &CountingTick);
}

TEST_F(MelodyTest, HashRepeatsTheMelodyHoldingTheLastNote) {
    TickCount = 0;
    SetMelody("CEG#");
    RunUntilTick(30);
    ExpectSteps(Steps(), {{4, Hz('C')},
                          {7, Hz('E')},
                          {10, Hz('G')},  // tick 13 is the "#" step: G goes on
                          {16, Hz('C')},
                          {19, Hz('E')},
                          {22, Hz('G')},
                          {28, Hz('C')}});
    SetMelody("");
    EXPECT_EQ(backend->tones.back().divisor, 0u);  // stopping switches the tone off
}

TEST_F(MelodyTest, RestsOctavesAndOtherCharacters) {
    TickCount = 0;
    SetMelody("C-hx.A");
    RunUntilTick(23);
    // "x" and "." hold the h for two more steps.
    ExpectSteps(Steps(), {{4, Hz('C')}, {7, 0}, {10, Hz('h')}, {19, Hz('A')}, {22, 0}});
}

TEST_F(MelodyTest, EveryNoteHasItsFrequency) {
    const std::pair<char, unsigned> notes[] = {
        {'C', 523},  {'D', 587},  {'E', 659},  {'F', 698},  {'G', 784},  {'A', 880},  {'H', 988},
        {'c', 1047}, {'d', 1175}, {'e', 1319}, {'f', 1397}, {'g', 1568}, {'a', 1760}, {'h', 1976},
    };
    for (const auto& [note, hz] : notes) EXPECT_EQ(NoteFrequency(note), hz) << note;
    for (char other : {'B', 'b', 'I', '-', '#', ' '}) EXPECT_EQ(NoteFrequency(other), 0u) << other;
}

TEST_F(MelodyTest, TheTickCountIsNotResetByANewMelody) {
    TickCount = 2;
    SetMelody("C");
    RunUntilTick(2);  // counts 3 and 4: the C plays on the second tick
    ExpectSteps(Steps(), {{2, Hz('C')}});
    // The count goes on while the melody is silent and into the next melody.
    RunUntilTick(8);  // tick 5: the end (count 1 again); ticks 6..8 count 2, 3, 4
    SetMelody("");
    SetMelody("E");
    EXPECT_EQ(TickCount, 4);
    std::size_t before = backend->tones.size();
    RunUntilTick(9);  // tick 9 takes the count to 5: the E plays at once
    ASSERT_GT(backend->tones.size(), before);
    EXPECT_EQ(Steps()[before].tick, 9);
    EXPECT_EQ(Steps()[before].hz, Hz('E'));
}

TEST_F(MelodyTest, ANewMelodyReplacesTheOldOneAndAnEmptyTextStopsIt) {
    TickCount = 0;
    SetMelody("C#");
    RunUntilTick(5);
    SetMelody("D#");  // replaces: the old handler is off the tick first
    RunUntilTick(12);
    SetMelody("");
    RunUntilTick(20);
    EXPECT_FALSE(MelodyActive);
    EXPECT_EQ(GetTimerVector(), &CountingTick);
    EXPECT_EQ(ticksSeen, 20);
    ExpectSteps(Steps(), {{4, Hz('C')}, {5, 0}, {7, Hz('D')}, {12, 0}});
}

}  // namespace

namespace {

// The window and terminal backends tick from a thread on the real clock.
class RealClockBackend : public HeadlessBackend {
  public:
    bool DrivesTimerTicks() const override { return false; }
    void SetTone(unsigned divisor) override {
        std::lock_guard<std::mutex> guard(lock);
        HeadlessBackend::SetTone(divisor);
    }
    std::mutex lock;
};

TEST(MelodyOnTheTickThread, PlaysBesideTheProgramAndStopsSilent) {
    FreshHeadless();
    auto owned = std::make_unique<RealClockBackend>();
    RealClockBackend& backend = *owned;
    InstallBackend(std::move(owned));
    InitMelody();
    SetMelody("CDEFGAHcdefgah#");
    // The program goes on while the melody plays: here it only waits for a few steps.
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard<std::mutex> guard(backend.lock);
        if (backend.tones.size() >= 3) break;
    }
    SetMelody("");
    StopTickThread();
    EXPECT_FALSE(MelodyActive);
    ASSERT_FALSE(backend.tones.empty());
    EXPECT_EQ(backend.tones.back().divisor, 0u);  // no tick switched it on again
    InstallBackend(nullptr);
}

}  // namespace
