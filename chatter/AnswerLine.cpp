/*
 * Chooses the reply by testing the flag and the first two words in a fixed order, then sends it
 * through Talk.WriteLine.
 */
#include <algorithm>

#include "chatter/Conversation.h"
#include "chatter/ReplyTables.h"

namespace {

template <std::size_t N>
void WriteOneOf(const std::array<CountedString, N>& table) {
    Talk.WriteLine(table[static_cast<std::size_t>(ChooseEntry(static_cast<int>(N)))]);
}

bool IsQuestionWord(const CountedString& w) {
    return std::find(QuestionWords.begin(), QuestionWords.end(), w) != QuestionWords.end();
}

}  // namespace

void AnswerLine() {
    // This only ever sets the flag, so the question mark SplitLine found at the line's end still
    // counts without a question word.
    if (IsQuestionWord(Word(1))) Talk.QuestionFlag = true;

    if (Talk.QuestionFlag)
        Talk.WriteLine(QuestionReply);
    else if (Word(1) == "JA")
        WriteOneOf(YesReplies);
    else if (Word(1) == "NEIN")
        WriteOneOf(NoReplies);
    else if (Word(1).empty())
        WriteOneOf(EmptyLineReplies);
    else if (Word(1) == "WEIL")
        WriteOneOf(NoReplies);
    else if (!Word(2).empty())
        MirrorSentence();
    else
        Talk.WriteLine(OneWordReply);
}
