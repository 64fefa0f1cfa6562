/*
 * Defines the texts the conversation answers with and the words it looks for. The reply arrays are
 * picked from by index, while the word lists are searched from the front for a whole word,
 * compared byte by byte, so the entries match capitals only.
 */
#include "chatter/ReplyTables.h"

#include "platform/Cp437.h"

const std::array<CountedString, 5> Greetings = {
    "GUTEN TAG, MEIN NAME IST NAVIK. WIE GEHT ES IHNEN ?"_cp,
    "MEIN NAME IST NAVIK, WAS IST IHR PROBLEM ?"_cp,
    "WAS WOLLEN SIE VON MIR ?"_cp,
    "HABEN SIE NICHTS BESSERES ZU TUN ?"_cp,
    "GEHEN SIE NACH HAUSE UND LASSEN SIE MICH IN RUHE MEINE SCHALTKREISE ORDNEN !"_cp,
};

const CountedString QuestionReply = "LASSEN SIE MICH DIE FRAGEN STELLEN !"_cp;

const CountedString OneWordReply = "WAS WOLLEN SIE ÜBERHAUPT ?"_cp;

const std::array<CountedString, 3> EmptyLineReplies = {
    "HAT ES IHNEN DIE SPRACHE VERSCHLAGEN ?"_cp,
    "HABEN SIE NICHTS BESSERES ZU TUN, ALS VOR DEM PC ZU SITZEN UND ENTER ZU DRÜCKEN !"_cp,
    "HABEN SIE EINEN ENTERTASTENKRAMPF !"_cp,
};

const std::array<CountedString, 2> YesReplies = {
    "ERZÄHLEN SIE MEHR DAVON !"_cp,
    "IST ES IHNEN PEINLICH DAVON ZU REDEN !"_cp,
};

const std::array<CountedString, 5> NoReplies = {
    "WENN SIE ES SAGEN!"_cp,        "DAS KÖNNEN SIE LAUT SAGEN!"_cp,
    "DAS EMPFINDE ICH EBENSO !"_cp, "WEN SOLLTE DAS SCHON INTERESSIEREN!"_cp,
    "DAS IST JA ZUM TOTLACHEN!"_cp,
};

const std::array<CountedString, 5> MirrorPrefixes = {
    "ICH VERSTEHE NICHT, WARUM "_cp, "WOLLEN SIE DAMIT SAGEN, DAß "_cp,
    "HEIßT DAS ETWA, DAß "_cp,       "SIE SAGEN, DAß "_cp,
    "DAMIT BEHAUPTEN SIE, DAß "_cp,
};

const std::array<CountedString, 7> QuestionWords = {
    "WARUM"_cp, "WER"_cp, "WIESO"_cp, "WANN"_cp, "WESHALB"_cp, "WIE"_cp, "WO"_cp,
};

// No replacement here ends in E, because MirrorSentence then adds an N to a verb that does. GEHE
// becomes GEHEN by that rule and needs no entry.
const std::array<WordPair, 8> VerbsAfterIch = {{
    {"MUSS"_cp, "MÜSSEN"_cp},
    {"BIN"_cp, "SIND"_cp},
    {"WILL"_cp, "WOLLEN"_cp},
    {"DARF"_cp, "DÜRFEN"_cp},
    {"KANN"_cp, "KÖNNEN"_cp},
    {"MAG"_cp, "MÖGEN"_cp},
    {"SOLL"_cp, "SOLLEN"_cp},
    {"WEIß"_cp, "WISSEN"_cp},
}};

// Without its entry MUSST would lose ST and gain E, giving MUSE. No replacement ends in ST, or it
// would be cut again.
const std::array<WordPair, 8> VerbsAfterDu = {{
    {"MUSST"_cp, "MUSS"_cp},
    {"BIST"_cp, "BIN"_cp},
    {"KANNST"_cp, "KANN"_cp},
    {"WILLST"_cp, "WILL"_cp},
    {"HAST"_cp, "HABE"_cp},
    {"DARFST"_cp, "DARF"_cp},
    {"SOLLST"_cp, "SOLL"_cp},
    {"WEIßT"_cp, "WEIß"_cp},
}};

// MICH turns into SIE only when the first word is not ICH; after ICH it has already become SICH.
const std::array<WordPair, 8> Pronouns = {{
    {"MICH"_cp, "SIE"_cp},
    {"MIR"_cp, "IHNEN"_cp},
    {"DIR"_cp, "MIR"_cp},
    {"MEIN"_cp, "DEIN"_cp},
    {"DEIN"_cp, "MEIN"_cp},
    {"MEINE"_cp, "DEINE"_cp},
    {"DEINE"_cp, "MEINE"_cp},
    {"DICH"_cp, "MICH"_cp},
}};
