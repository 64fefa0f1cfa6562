// The conversation partner: splits each typed line into words and answers it with a
// canned reply chosen by keywords or at random, or with the line turned around into a
// question. One shared state, filled anew from every line.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/Types.h"

inline constexpr int WordSlots = 10;

struct ConversationState {
    // Word i (1..10) is Words[i - 1]. The tenth slot also takes the rest of a longer line.
    std::array<CountedString, WordSlots> Words;
    bool QuestionFlag = false;
    // Where a reply line goes (CP437, without its line end) and how a table entry is
    // chosen: an index 0..n-1 for a table of n entries.
    std::function<void(std::string_view)> WriteLine;
    std::function<int(int)> Choose;
};
extern ConversationState Talk;

// Empty words, no question; replies go to writeLine, table entries come from choose.
void InitConversation(std::function<void(std::string_view)> writeLine,
                      std::function<int(int)> choose);

// Word i, 1-based.
CountedString& Word(int i);
// An entry of a table of n, chosen by Talk.Choose and kept inside the table.
int ChooseEntry(int n);

// Fills Words and QuestionFlag from one line (at most its first 255 characters count).
void SplitLine(std::string_view line);
// Reads one line from the line console and splits it; false at the end of the input.
bool SplitInput();
// Writes the reply to the current words as one line.
void AnswerLine();
// Writes the turned-around sentence as one line (called by AnswerLine).
void MirrorSentence();

// The whole program after the console is open: clear the screen, seed the random
// numbers, greet, then answer line after line up to the one whose first word is "ENDE"
// or to the end of the input. Gives the exit code, 0.
int RunConversation();
