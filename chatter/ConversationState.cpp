/*
 * Holds the conversation's one shared state; InitConversation must supply both callbacks before
 * any reply.
 */
#include "chatter/Conversation.h"

#include <algorithm>

ConversationState Talk;

void InitConversation(std::function<void(std::string_view)> writeLine,
                      std::function<int(int)> choose) {
    for (CountedString& w : Talk.Words) w.clear();
    Talk.QuestionFlag = false;
    Talk.WriteLine = std::move(writeLine);
    Talk.Choose = std::move(choose);
}

// Word(0) and Word(11) throw std::out_of_range.
CountedString& Word(int i) {
    return Talk.Words.at(static_cast<std::size_t>(i - 1));
}

int ChooseEntry(int n) {
    return std::clamp(Talk.Choose(n), 0, n - 1);
}
