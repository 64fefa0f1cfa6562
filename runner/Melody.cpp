#include "runner/Melody.h"

#include "platform/Console.h"
#include "platform/Dos.h"

bool MelodyActive = false;
std::atomic<Byte> TickCount{0};

namespace {

// Written by the main program only while MelodyTick is not installed; setting the timer
// vector orders these writes before the first tick that reads them.
TickHandler SavedTimerVector = nullptr;
CountedString Melody;
std::size_t MelodyPos = 0;  // 1-based; 0: nothing more to play

struct Note {
    char Name;
    unsigned Hz;
};
constexpr Note NoteTable[] = {
    {'C', 523},  {'D', 587},  {'E', 659},  {'F', 698},  {'G', 784},  {'A', 880},  {'H', 988},
    {'c', 1047}, {'d', 1175}, {'e', 1319}, {'f', 1397}, {'g', 1568}, {'a', 1760}, {'h', 1976},
};

}  // namespace

unsigned NoteFrequency(Byte note) {
    for (const Note& n : NoteTable)
        if (static_cast<Byte>(n.Name) == note) return n.Hz;
    return 0;
}

void InitMelody() {
    if (MelodyActive) SetMelody("");
    MelodyActive = false;
}

void SetMelody(const CountedString& text) {
    if (MelodyActive) {
        // Off the tick first: a tick between the two could switch the tone on again.
        SetTimerVector(SavedTimerVector);
        ToneOff();
        MelodyActive = false;
    }
    if (!text.empty()) {
        // The audio device opens before the tick plays the first note, not on its time.
        for (char c : text)
            if (NoteFrequency(static_cast<Byte>(c))) {
                PrepareSpeaker();
                break;
            }
        Melody = text.substr(0, MaxCountedLength);
        MelodyPos = 1;
        SavedTimerVector = GetTimerVector();
        SetTimerVector(MelodyTick);
        MelodyActive = true;
    }
}

void MelodyTick() {
    if (SavedTimerVector) SavedTimerVector();
    Byte count = static_cast<Byte>(TickCount.load(std::memory_order_relaxed) + 1);
    TickCount.store(count, std::memory_order_relaxed);
    if (count <= 3 || MelodyPos == 0) return;
    TickCount.store(1, std::memory_order_relaxed);
    if (MelodyPos > Melody.size()) {
        ToneOff();
        MelodyPos = 0;
        return;
    }
    Byte c = static_cast<Byte>(Melody[MelodyPos - 1]);
    if (unsigned hz = NoteFrequency(c)) {
        ToneOn(hz);
    } else if (c == '-') {
        ToneOff();
    } else if (c == '#') {
        MelodyPos = 0;
    }
    ++MelodyPos;
}
