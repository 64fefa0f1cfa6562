// The fixed texts of the conversation: the reply tables and the keyword lists, all CP437.
#pragma once

#include <array>

#include "platform/Types.h"

extern const std::array<CountedString, 5> Greetings;
extern const CountedString QuestionReply;
extern const CountedString OneWordReply;
extern const std::array<CountedString, 3> EmptyLineReplies;
extern const std::array<CountedString, 2> YesReplies;
extern const std::array<CountedString, 5> NoReplies;  // also the answers to "WEIL"
// Each prefix ends with its own blank.
extern const std::array<CountedString, 5> MirrorPrefixes;

// Words that make a line a question when they stand first.
extern const std::array<CountedString, 7> QuestionWords;

// A word and the word that replaces it when the sentence is turned around.
struct WordPair {
    CountedString From;
    CountedString To;
};
// First person singular to the polite plural (the verb after "ICH").
extern const std::array<WordPair, 8> VerbsAfterIch;
// Second person to first person (the verb after "DU").
extern const std::array<WordPair, 8> VerbsAfterDu;
// Pronouns of the third word.
extern const std::array<WordPair, 8> Pronouns;
