// The replies to single lines, with the random choice fixed so each line is exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chatter/Conversation.h"
#include "platform/Cp437.h"

namespace {

// What one line brought out: the text written and the random draws made for it.
struct Reply {
    std::vector<std::string> lines;  // UTF-8
    std::vector<int> tableSizes;     // the size of every table an entry was chosen from
};

// Answers one line (typed as UTF-8) with entry `choice` of whatever table is used.
Reply Answer(const std::string& utf8Line, int choice) {
    Reply r;
    // Both callbacks hold a reference to the local r, so they serve just this one answer; the next
    // InitConversation puts new ones in their place.
    InitConversation([&](std::string_view s) { r.lines.push_back(cp437::ToUtf8(s)); },
                     [&](int n) {
                         r.tableSizes.push_back(n);
                         return choice;
                     });
    // SplitLine fills the word slots that AnswerLine reads, so it must come first. The line goes
    // in as CP437 and the reply comes back as UTF-8, which lets the table below be written in
    // plain German.
    SplitLine(cp437::FromUtf8(utf8Line));
    AnswerLine();
    return r;
}

struct Case {
    const char* line;
    int choice;
    const char* reply;
    int tableSize;  // 0: no random choice
};

// For a sentence turned around, choice picks the opening words: 3 gives SIE SAGEN, DAß. In ICH
// LIEBE DICH, ICH becomes SIE, the verb goes to the end as LIEBEN and DICH becomes MICH. The
// doubled blanks in the replies are expected text and must stay.
const Case Cases[] = {
    // The end word and what only looks like it.
    {"ENDE", 0, "WAS WOLLEN SIE ÜBERHAUPT ?", 0},
    {"ende", 0, "WAS WOLLEN SIE ÜBERHAUPT ?", 0},
    {"ENDE?", 0, "LASSEN SIE MICH DIE FRAGEN STELLEN !", 0},
    {"ENDE JETZT", 3, "SIE SAGEN, DAß  ENDE  JETZT?", 5},
    // Turned around after ICH and DU, every prefix once.
    {"ICH BIN MÜDE", 0, "ICH VERSTEHE NICHT, WARUM  SIE MÜDE SIND?", 5},
    {"DU SPIELST", 1, "WOLLEN SIE DAMIT SAGEN, DAß  ICH  SPIELE?", 5},
    {"ICH MAG DEINE KATZE", 2, "HEIßT DAS ETWA, DAß  SIE MEINE KATZE MÖGEN?", 5},
    {"ICH MAG MEINE KATZE", 4, "DAMIT BEHAUPTEN SIE, DAß  SIE DEINE KATZE MÖGEN?", 5},
    {"ICH GEHE", 3, "SIE SAGEN, DAß  SIE  GEHEN?", 5},
    {"ICH LIEBE DICH", 3, "SIE SAGEN, DAß  SIE MICH LIEBEN?", 5},
    {"ICH LIEBE MICH", 3, "SIE SAGEN, DAß  SIE SICH LIEBEN?", 5},
    {"ICH WEIß ES", 3, "SIE SAGEN, DAß  SIE ES WISSEN?", 5},
    {"ICH SAGE DIR", 3, "SIE SAGEN, DAß  SIE MIR SAGEN?", 5},
    {"DU BIST DUMM", 3, "SIE SAGEN, DAß  ICH DUMM BIN?", 5},
    {"DU LIEBST DICH", 3, "SIE SAGEN, DAß  ICH MICH LIEBE?", 5},
    {"DU WEIßT ES", 3, "SIE SAGEN, DAß  ICH ES WEIß?", 5},
    {"DU HAST MIR GEHOLFEN", 3, "SIE SAGEN, DAß  ICH IHNEN GEHOLFEN HABE?", 5},
    {"DU MUSST MEIN AUTO WASCHEN", 3, "SIE SAGEN, DAß  ICH DEIN AUTO WASCHEN MUSS?", 5},
    // Only words 1 to 3 change; the words after an empty one are not written.
    {"ICH SEHE DICH UND DICH", 3, "SIE SAGEN, DAß  SIE MICH UND DICH SEHEN?", 5},
    {"ICH SEHE DICH  UND MEHR", 3, "SIE SAGEN, DAß  SIE MICH SEHEN?", 5},
    {"MEIN AUTO IST ROT", 3, "SIE SAGEN, DAß  MEIN IST ROT AUTO?", 5},
    {"ich bin müde", 3, "SIE SAGEN, DAß  ich müde bin?", 5},
    {"WARUM? NICHT", 3, "SIE SAGEN, DAß  WARUM?  NICHT?", 5},
    // Questions.
    {"WO BIST DU", 0, "LASSEN SIE MICH DIE FRAGEN STELLEN !", 0},
    {"BIST DU DA ?", 0, "LASSEN SIE MICH DIE FRAGEN STELLEN !", 0},
    {"ICH? ", 0, "WAS WOLLEN SIE ÜBERHAUPT ?", 0},
    {"JA?", 0, "LASSEN SIE MICH DIE FRAGEN STELLEN !", 0},
    // Yes, no, because.
    {"JA", 1, "IST ES IHNEN PEINLICH DAVON ZU REDEN !", 2},
    {"JA ICH BIN MÜDE", 0, "ERZÄHLEN SIE MEHR DAVON !", 2},
    {"NEIN", 1, "DAS KÖNNEN SIE LAUT SAGEN!", 5},
    {"NEIN ICH", 0, "WENN SIE ES SAGEN!", 5},
    {"NEIN DU", 4, "DAS IST JA ZUM TOTLACHEN!", 5},
    {"WEIL ICH MÜDE BIN", 2, "DAS EMPFINDE ICH EBENSO !", 5},
    {"WEIL", 3, "WEN SOLLTE DAS SCHON INTERESSIEREN!", 5},
    // Empty word 1, empty word 2.
    {"", 0, "HAT ES IHNEN DIE SPRACHE VERSCHLAGEN ?", 3},
    {" ICH GEHE", 1,
     "HABEN SIE NICHTS BESSERES ZU TUN, ALS VOR DEM PC ZU SITZEN UND ENTER ZU DRÜCKEN !", 3},
    {"  ", 2, "HABEN SIE EINEN ENTERTASTENKRAMPF !", 3},
    {"ICH  GEHE", 0, "WAS WOLLEN SIE ÜBERHAUPT ?", 0},
    {"ICH GEHE ", 3, "SIE SAGEN, DAß  SIE  GEHEN?", 5},
};

TEST(AnswerLine, RepliesByKeywordAndTurnsSentencesAround) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"");
        Reply r = Answer(c.line, c.choice);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0], c.reply);
        // One size in the list also shows that the choice was asked for exactly once, and an empty
        // list that a fixed reply drew nothing.
        EXPECT_EQ(r.tableSizes, c.tableSize ? std::vector<int>{c.tableSize} : std::vector<int>{});
    }
}

TEST(AnswerLine, EveryQuestionWordMakesAQuestionAndOnlyInFront) {
    for (const char* w : {"WARUM", "WER", "WIESO", "WANN", "WESHALB", "WIE", "WO"}) {
        SCOPED_TRACE(w);
        // In front, the word makes a question without any question mark, with words after it or
        // alone.
        EXPECT_EQ(Answer(std::string(w) + " GEHT DAS", 0).lines.at(0),
                  "LASSEN SIE MICH DIE FRAGEN STELLEN !");
        EXPECT_EQ(Answer(w, 0).lines.at(0), "LASSEN SIE MICH DIE FRAGEN STELLEN !");
        // In second place it is an ordinary word, and the sentence is turned around.
        EXPECT_EQ(Answer(std::string("DAS ") + w, 3).lines.at(0),
                  std::string("SIE SAGEN, DAß  DAS  ") + w + "?");
    }
    // Lower case is not matched: wo is no question word here, so bist just goes to the end.
    EXPECT_EQ(Answer("wo bist du", 3).lines.at(0), "SIE SAGEN, DAß  wo du bist?");
}

TEST(AnswerLine, AChoiceOutsideTheTableStaysInsideIt) {
    // The table for JA has two entries: 7 gives the last one and -1 the first.
    EXPECT_EQ(Answer("JA", 7).lines.at(0), "IST ES IHNEN PEINLICH DAVON ZU REDEN !");
    EXPECT_EQ(Answer("JA", -1).lines.at(0), "ERZÄHLEN SIE MEHR DAVON !");
}

TEST(AnswerLine, ControlCodesOfTheLineAreWrittenBackAsTheyCame) {
    // Kept as raw CP437 bytes, without the UTF-8 conversion that Answer makes, so the control
    // codes can be compared byte for byte.
    std::string reply;
    InitConversation([&](std::string_view s) { reply = s; }, [](int) { return 3; });
    // The length of 8 counts ICH, the blank, A, the two control bytes and B. The literal is split
    // before B because B is a hex digit and would be read into the escape.
    SplitLine(
        std::string("ICH A\x01\x1b"
                    "B",
                    8));
    AnswerLine();
    EXPECT_EQ(reply,
              "SIE SAGEN, DA\xe1  SIE  A\x01\x1b"
              "B?");  // the console shows glyphs
}

}  // namespace
