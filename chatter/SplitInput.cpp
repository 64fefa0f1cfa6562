#include "chatter/Conversation.h"
#include "platform/LineConsole.h"

void SplitLine(std::string_view line) {
    std::string_view s = line.substr(0, MaxCountedLength);
    for (CountedString& w : Talk.Words) w.clear();

    // Every blank ends a word; a blank at the very end adds no word.
    std::size_t j = 0;
    int i = 1;
    while (j < s.size() && i < WordSlots) {
        std::size_t blank = s.find(' ', j);
        std::size_t end = blank == std::string_view::npos ? s.size() : blank;
        Word(i).assign(s.substr(j, end - j));
        j = end + 1;
        ++i;
    }
    // The tenth slot keeps the rest of the line as typed, blanks and all, less the blank
    // that ends the line, so a long sentence is turned around without losing its end.
    if (j < s.size()) {
        std::string_view rest = s.substr(j);
        if (rest.back() == ' ') rest.remove_suffix(1);
        Word(WordSlots).assign(rest);
    }

    Talk.QuestionFlag = !s.empty() && s.back() == '?';
}

bool SplitInput() {
    CountedString line;
    if (!ReadLine(line)) return false;
    SplitLine(line);
    return true;
}
