#include <algorithm>

#include "chatter/Conversation.h"
#include "chatter/ReplyTables.h"

namespace {

// Replaces w by its partner when it is one of the table's words; true when it was.
template <std::size_t N>
bool Exchange(CountedString& w, const std::array<WordPair, N>& table) {
    auto it =
        std::find_if(table.begin(), table.end(), [&](const WordPair& p) { return p.From == w; });
    if (it == table.end()) return false;
    w = it->To;
    return true;
}

bool EndsWith(const CountedString& w, std::string_view tail) {
    return w.size() >= tail.size() && w.compare(w.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void MirrorSentence() {
    int k = ChooseEntry(static_cast<int>(MirrorPrefixes.size()));
    CountedString out = MirrorPrefixes[static_cast<std::size_t>(k)] + " ";

    CountedString& subject = Word(1);
    CountedString& verb = Word(2);
    CountedString& object = Word(3);
    if (subject == "ICH") {
        subject = "SIE";
        Exchange(verb, VerbsAfterIch);
        if (EndsWith(verb, "E")) verb += "N";   // GEHE: GEHEN
        if (object == "MICH") object = "SICH";  // not a pronoun of the list: it stays
    } else if (subject == "DU") {
        subject = "ICH";
        Exchange(verb, VerbsAfterDu);
        if (EndsWith(verb, "ST")) {  // SPIELST: SPIELE
            verb.resize(verb.size() - 2);
            verb += "E";
        }
    }
    // One replacement at most, so MEIN and DEIN trade places and DICH becomes MICH for good.
    Exchange(object, Pronouns);

    out += subject + " ";
    out += object + " ";
    for (int i = 4; i <= WordSlots && !Word(i).empty(); ++i) out += Word(i) + " ";
    out += verb + "?";
    Talk.WriteLine(out);
}
