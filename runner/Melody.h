// The background melody of "SOUND:" page commands: one note a step of three timer ticks,
// played from the system timer tick while the show goes on.
#pragma once

#include <atomic>

#include "platform/Types.h"

// MelodyTick is installed on the timer tick.
extern bool MelodyActive;
// Ticks counted by MelodyTick; wraps, never reset when a melody starts.
extern std::atomic<Byte> TickCount;

// Start-up: no melody plays (a melody left by an earlier run is taken off the tick).
void InitMelody();

// Stops the current melody; a non-empty text starts a new one.
void SetMelody(const CountedString& text);

// The timer tick handler while a melody plays.
void MelodyTick();

// The tone of a note character, 0 when the character is no note.
unsigned NoteFrequency(Byte note);
