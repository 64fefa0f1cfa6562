// Splitting a line into the ten word slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chatter/Conversation.h"

namespace {

std::vector<std::string> WordsOf(const std::string& line) {
    InitConversation([](std::string_view) {}, [](int) { return 0; });
    SplitLine(line);
    // Empty slots at the end are dropped to keep the expected lists short, so ICH GEHE looks the
    // same with a blank after it as without. Empty slots between words stay.
    std::vector<std::string> w(Talk.Words.begin(), Talk.Words.end());
    while (!w.empty() && w.back().empty()) w.pop_back();
    return w;
}

struct Case {
    const char* line;
    std::vector<std::string> words;
    bool question;
};

TEST(SplitLine, BlanksEndWordsAndTheLastCharacterMakesTheQuestion) {
    // Each blank closes a word, so a leading or doubled blank leaves an empty slot. The question
    // mark counts only as the very last character: ICH? with a blank behind it is no question.
    const Case cases[] = {
        {"", {}, false},
        {"ICH BIN MÜDE", {"ICH", "BIN", "MÜDE"}, false},
        {" ICH GEHE", {"", "ICH", "GEHE"}, false},
        {"ICH  GEHE", {"ICH", "", "GEHE"}, false},
        {"ICH GEHE ", {"ICH", "GEHE"}, false},
        {"WARUM?", {"WARUM?"}, true},
        {"BIST DU DA ?", {"BIST", "DU", "DA", "?"}, true},
        {"ICH? ", {"ICH?"}, false},
        {"?", {"?"}, true},
        {" ", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"");
        EXPECT_EQ(WordsOf(c.line), c.words);
        EXPECT_EQ(Talk.QuestionFlag, c.question);
    }
}

TEST(SplitLine, TheTenthSlotKeepsTheRestOfALongerLine) {
    EXPECT_EQ(WordsOf("1 2 3 4 5 6 7 8 9 10"),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(WordsOf("1 2 3 4 5 6 7 8 9 10 "), WordsOf("1 2 3 4 5 6 7 8 9 10"));
    // In the tenth slot nothing is split: the inner blanks stay as typed, and the last character
    // still sets the question flag.
    EXPECT_EQ(WordsOf("1 2 3 4 5 6 7 8 9 10 11  12 ?").back(), "10 11  12 ?");
    EXPECT_TRUE(Talk.QuestionFlag);
    EXPECT_EQ(WordsOf("1 2 3 4 5 6 7 8 9 10 11 ").back(), "10 11");
    // The second blank after 9 opens the tenth slot and is kept.
    EXPECT_EQ(WordsOf("1 2 3 4 5 6 7 8 9  11").back(), " 11");
}

TEST(SplitLine, NothingOfTheLineBeforeIsKept) {
    // Fills all ten slots first, so that anything left over would show after X.
    WordsOf("A B C D E F G H I J K L");
    EXPECT_EQ(WordsOf("X"), std::vector<std::string>{"X"});
    WordsOf("WARUM?");
    EXPECT_EQ(WordsOf("X Y"), (std::vector<std::string>{"X", "Y"}));
    EXPECT_FALSE(Talk.QuestionFlag);
}

TEST(SplitLine, OnlyTheFirst255CharactersCount) {
    // 4 + 250 + 1 makes 255, so the question mark is the last character that counts and MEHR is
    // cut off.
    std::string line = "ICH " + std::string(250, 'A') + "?" + " MEHR";
    std::vector<std::string> w = WordsOf(line);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1], std::string(250, 'A') + "?");
    EXPECT_TRUE(Talk.QuestionFlag);  // the 255th character
}

TEST(MirrorSentence, ALongSentenceIsTurnedAroundWhole) {
    std::string reply;
    InitConversation([&](std::string_view s) { reply = s; }, [](int) { return 0; });
    // Twelve words: the tenth slot holds IN DEN PARK and must come out whole before the verb.
    SplitLine("ICH GEHE MORGEN MIT MEINEM HUND UND MEINER KATZE IN DEN PARK");
    AnswerLine();
    EXPECT_EQ(reply,
              "ICH VERSTEHE NICHT, WARUM  SIE MORGEN MIT MEINEM HUND UND MEINER KATZE IN DEN "
              "PARK GEHEN?");
}

}  // namespace
