// Whole conversations over pipes: greeting, replies, the end after ENDE or the input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "chatter/Conversation.h"
#include "platform/LineConsole.h"
#include "tests/chatter/LineStreams.h"

namespace {

// Runs a conversation over the input with every random choice k; gives the output lines.
std::vector<std::string> Converse(const std::string& input, int k, int* exitCode = nullptr) {
    // Opened before the conversation starts, so that it reads from and writes to the pipes.
    LineStreams io(input);
    InitConversation(WriteLine, [k](int) { return k; });
    int code = RunConversation();
    if (exitCode) *exitCode = code;
    std::vector<std::string> lines;
    // Output closes the writing side and reads up to the end, so it comes after the conversation
    // has written everything.
    std::istringstream out(io.Output());
    for (std::string l; std::getline(out, l);) lines.push_back(l);
    return lines;
}

TEST(RunConversation, GreetsThenAnswersUpToTheLineThatBeginsWithEnde) {
    int code = -1;
    // Entry 3 is used throughout, for the greeting too. Lower-case ende and ENDE? are answered and
    // the talk goes on; ENDE JETZT has ENDE as its first word and is the last line answered.
    std::vector<std::string> lines =
        Converse("ende\nENDE?\nICH BIN MÜDE\nENDE JETZT\nJA\n", 3, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "HABEN SIE NICHTS BESSERES ZU TUN ?", "WAS WOLLEN SIE ÜBERHAUPT ?",
                         "LASSEN SIE MICH DIE FRAGEN STELLEN !", "SIE SAGEN, DAß  SIE MÜDE SIND?",
                         "SIE SAGEN, DAß  ENDE  JETZT?",  // answered, then the end: JA is not
                     }));
}

TEST(RunConversation, EveryGreetingCanComeUp) {
    const char* greetings[] = {
        "GUTEN TAG, MEIN NAME IST NAVIK. WIE GEHT ES IHNEN ?",
        "MEIN NAME IST NAVIK, WAS IST IHR PROBLEM ?",
        "WAS WOLLEN SIE VON MIR ?",
        "HABEN SIE NICHTS BESSERES ZU TUN ?",
        "GEHEN SIE NACH HAUSE UND LASSEN SIE MICH IN RUHE MEINE SCHALTKREISE ORDNEN !",
    };
    // ENDE gets a fixed reply, so k shows only in the greeting.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Converse("ENDE\n", k),
                  (std::vector<std::string>{greetings[k], "WAS WOLLEN SIE ÜBERHAUPT ?"}));
}

TEST(RunConversation, TheEndOfTheInputEndsItWithoutEnde) {
    int code = -1;
    // The last line has no line feed and is answered all the same.
    EXPECT_EQ(Converse("ICH GEHE", 0, &code),
              (std::vector<std::string>{"GUTEN TAG, MEIN NAME IST NAVIK. WIE GEHT ES IHNEN ?",
                                        "ICH VERSTEHE NICHT, WARUM  SIE  GEHEN?"}));
    EXPECT_EQ(code, 0);
    // An empty input leaves the greeting alone, and the exit code is still 0.
    EXPECT_EQ(Converse("", 0, &code).size(), 1u);
    EXPECT_EQ(code, 0);
}

}  // namespace
