// Terminal key sequences decoded into key-queue bytes and the held Shift and Alt states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/terminal/TerminalKeys.h"

namespace {

std::string Ext(Byte scan) {
    return std::string(1, '\0') + static_cast<char>(scan);
}

// Feeds input as one read, takes what waits after changes of held keys, then lets the
// escape timeout pass.
KeyOutput Feed(KeyDecoder& d, std::string_view bytes, std::uint64_t at = 1000) {
    KeyOutput out;
    DecodeInput(d, bytes, at, out);
    while (DecoderHasWaitingInput(d)) DecodeInput(d, {}, at, out);
    DecodeTimeout(d, at + EscapeTimeoutMs, out);
    while (DecoderHasWaitingInput(d)) DecodeInput(d, {}, at, out);
    return out;
}

struct Case {
    const char* input;
    std::string keys;
};

TEST(TerminalKeys, XtermAndLinuxConsoleSequencesGiveTheirKeys) {
    const std::vector<Case> cases = {
        {"\x1bOP", Ext(Scan::F1)},
        {"\x1bOQ", Ext(Scan::F2)},
        {"\x1bOR", Ext(Scan::F3)},
        {"\x1bOS", Ext(Scan::F4)},
        {"\x1b[15~", Ext(Scan::F5)},
        {"\x1b[17~", Ext(Scan::F6)},
        {"\x1b[18~", Ext(Scan::F7)},
        {"\x1b[19~", Ext(Scan::F8)},
        {"\x1b[20~", Ext(Scan::F9)},
        {"\x1b[21~", Ext(Scan::F10)},
        {"\x1b[23~", Ext(Scan::F11)},
        {"\x1b[11~", Ext(Scan::F1)},
        {"\x1b[[A", Ext(Scan::F1)},
        {"\x1b[[E", Ext(Scan::F5)},
        {"\x1b[A", Ext(Scan::Up)},
        {"\x1bOB", Ext(Scan::Down)},
        {"\x1b[C", Ext(Scan::Right)},
        {"\x1b[D", Ext(Scan::Left)},
        {"\x1b[H", Ext(Scan::Home)},
        {"\x1b[1~", Ext(Scan::Home)},
        {"\x1b[F", Ext(Scan::End)},
        {"\x1b[4~", Ext(Scan::End)},
        {"\x1b[5~", Ext(Scan::PgUp)},
        {"\x1b[6~", Ext(Scan::PgDn)},
        {"\x1b[2~", Ext(Scan::Ins)},
        {"\x1b[3~", Ext(Scan::Del)},
        {"\r", "\r"},
        {"\n", "\r"},
        {"\x7f", "\b"},
        {"\b", "\b"},
        {"\t", "\t"},
        {"\x1b", "\x1b"},
        {"a1 Z", "a1 Z"},
        {"\xc3\xa4\xc3\x9f", "\x84\xe1"},  // ä ß
        {"\xe2\x82\xac", ""},              // € has no CP437 form: dropped
        {"\xe2\x94\x80", "\xc4"},          // ─
        {"\x1bOM", "\r"},                  // keypad Enter
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        EXPECT_EQ(Feed(d, c.input).keys, c.keys) << "input " << testing::PrintToString(c.input);
        EXPECT_TRUE(d.input.pending.empty());
    }
}

TEST(TerminalKeys, UnknownSequencesAreDroppedWhole) {
    KeyDecoder d;
    std::string input =
        "a\x1b[99;5Xb"                       // unknown final
        "\x1b[201~c"                         // a paste end without its start
        "\x1b]11;rgb:0000/0000/0000\x1b\\d"  // colour answer
        "\x1b_Gi=1;OK\x1b\\e"                // graphics reply
        "\x1b[?1;2$yf"                       // mode report
        "\x1b[57358ug"                       // Caps Lock key
        "\x1b[25~h";                         // F13
    EXPECT_EQ(Feed(d, input).keys, "abcdefgh");
}

TEST(TerminalKeys, SequencesSplitAcrossReadsAndTheLoneEscape) {
    KeyDecoder d;
    KeyOutput out;
    DecodeInput(d, "x\x1b[1", 100, out);
    EXPECT_EQ(out.keys, "x");
    EXPECT_EQ(MsUntilDecodeTimeout(d, 100), static_cast<int>(EscapeTimeoutMs));
    DecodeInput(d, "5~", 110, out);  // the rest arrives before the timeout
    EXPECT_EQ(out.keys, "x" + Ext(Scan::F5));
    EXPECT_EQ(MsUntilDecodeTimeout(d, 110), -1);

    out = {};
    DecodeInput(d, "\x1b", 200, out);  // a lone ESC waits ...
    DecodeTimeout(d, 200 + EscapeTimeoutMs - 1, out);
    EXPECT_EQ(out.keys, "");
    DecodeTimeout(d, 200 + EscapeTimeoutMs, out);  // ... and is the Esc key after the timeout
    EXPECT_EQ(out.keys, "\x1b");

    out = {};
    DecodeInput(d, "\xc3", 300, out);  // half a UTF-8 character waits too
    DecodeInput(d, "\xb6", 301, out);
    EXPECT_EQ(out.keys, "\x94");  // ö

    out = {};
    DecodeInput(d, "\x1b[12", 400, out);  // a sequence that never ends is dropped
    DecodeTimeout(d, 400 + EscapeTimeoutMs, out);
    EXPECT_EQ(out.keys, "");
    EXPECT_TRUE(d.input.pending.empty());
}

TEST(TerminalKeys, CtrlCIsAKeyAndACtrlBreak) {
    KeyDecoder d;
    KeyOutput out = Feed(d, "\x03");
    EXPECT_EQ(out.keys, "\x03");
    EXPECT_EQ(out.ctrlBreaks, 1);
    KeyDecoder kitty;
    kitty.term.kittyKeys = true;
    out = Feed(kitty, "\x1b[99;5u\x1b[99;5:3u");  // press and release
    EXPECT_EQ(out.keys, "\x03");
    EXPECT_EQ(out.ctrlBreaks, 1);
}

TEST(TerminalKeys, KittyModifierKeysHoldTheirStates) {
    KeyDecoder d;
    d.term.kittyKeys = true;
    KeyOutput out = Feed(d, "\x1b[57441;2u");  // left Shift pressed
    EXPECT_TRUE(out.modifierChanged);
    EXPECT_TRUE(DecoderLeftShiftHeld(d));
    EXPECT_FALSE(DecoderRightShiftHeld(d));
    out = Feed(d, "\x1b[57441;2:2u\x1b[1;2C");  // repeat, then Shift+Right
    EXPECT_EQ(out.keys, Ext(Scan::Right));
    EXPECT_TRUE(DecoderLeftShiftHeld(d));
    out = Feed(d, "\x1b[57447;2u");  // right Shift as well
    EXPECT_TRUE(DecoderRightShiftHeld(d));
    out = Feed(d, "\x1b[57441;2:3u");  // left released, right still down
    EXPECT_TRUE(out.modifierChanged);
    EXPECT_FALSE(DecoderLeftShiftHeld(d));
    EXPECT_TRUE(DecoderRightShiftHeld(d));
    Feed(d, "\x1b[57447;1:3u");
    EXPECT_FALSE(DecoderRightShiftHeld(d));

    // Alt: held while down, every look sees it.
    Feed(d, "\x1b[57443;3u");
    EXPECT_TRUE(DecoderAltHeld(d));
    EXPECT_TRUE(DecoderAltHeld(d));
    Feed(d, "\x1b[57443;3:2u\x1b[57443;1:3u");
    EXPECT_FALSE(DecoderAltHeld(d));
    // Pressed and released in one read: one look between the two still sees it.
    Feed(d, "\x1b[57449;3u\x1b[57449;1:3u");
    EXPECT_TRUE(DecoderAltHeld(d));
    EXPECT_FALSE(DecoderAltHeld(d));

    // A key without Shift tells that no Shift is down (a release that never came).
    Feed(d, "\x1b[57441;2u");
    EXPECT_TRUE(DecoderLeftShiftHeld(d));
    EXPECT_EQ(Feed(d, "\x1b[97;;97u").keys, "a");
    EXPECT_FALSE(DecoderLeftShiftHeld(d));
}

TEST(TerminalKeys, KittyKeysAndTheirText) {
    const std::vector<Case> cases = {
        {"\x1b[97;;97u", "a"},
        {"\x1b[97:65;2;65u", "A"},   // Shift+a with its text
        {"\x1b[97:65;2u", "A"},      // Shift+a without text: the shifted key
        {"\x1b[228;;228u", "\x84"},  // ä on a German layout
        {"\x1b[97;1:3u", ""},        // release: nothing typed
        {"\x1b[97;1:2;97u", "a"},    // repeat types again
        {"\x1b[13u\x1b[27u\x1b[127u\x1b[9u", "\r\x1b\b\t"},
        {"\x1b[9;2u", Ext(15)},            // Shift+Tab
        {"\x1b[57414u", "\r"},             // keypad Enter
        {"\x1b[57417u", Ext(Scan::Left)},  // keypad Left
        {"\x1b[120;3u", ""},               // Alt+x: Alt is seen as held, x types nothing
        {"\x1b[1;1:3A", ""},               // release of Up
        {"\x1b[13~\x1b[24~", Ext(Scan::F3) + Ext(Scan::F12)},
        {"\x1b[P\x1b[1;1:2Q", Ext(Scan::F1) + Ext(Scan::F2)},
        {"\x1b[27;5;120~", "\x18"},  // xterm's modifyOtherKeys: Ctrl+x
    };
    for (const Case& c : cases) {
        KeyDecoder d;
        d.term.kittyKeys = true;
        EXPECT_EQ(Feed(d, c.input).keys, c.keys) << "input " << testing::PrintToString(c.input);
    }
}

TEST(TerminalKeys, FallbacksWithoutModifierKeys) {
    KeyDecoder d;
    // Shift+arrow holds left Shift until a key without Shift; the arrow moves as well.
    KeyOutput out = Feed(d, "\x1b[1;2C");
    EXPECT_EQ(out.keys, Ext(Scan::Right));
    EXPECT_TRUE(out.modifierChanged);
    EXPECT_TRUE(DecoderLeftShiftHeld(d));
    EXPECT_EQ(Feed(d, "\x1b[1;2B").keys, Ext(Scan::Down));
    EXPECT_TRUE(DecoderLeftShiftHeld(d));
    EXPECT_EQ(Feed(d, "\x1b[C").keys, Ext(Scan::Right));
    EXPECT_FALSE(DecoderLeftShiftHeld(d));

    // Ctrl+arrow holds right Shift the same way.
    EXPECT_EQ(Feed(d, "\x1b[1;5D").keys, Ext(Scan::Left));
    EXPECT_TRUE(DecoderRightShiftHeld(d));
    EXPECT_FALSE(DecoderLeftShiftHeld(d));
    EXPECT_EQ(Feed(d, "x").keys, "x");
    EXPECT_FALSE(DecoderRightShiftHeld(d));

    // Alt with a key, or F12: Alt held until the next key, the key types nothing. A brush
    // ended by it and the main loop after it both see it, so the menu opens.
    for (const char* input : {"\x1bx", "\x1b[24~", "\x1b[1;3A", "\x1b\xc3\xa4"}) {
        out = Feed(d, input);
        EXPECT_EQ(out.keys, "") << testing::PrintToString(input);
        EXPECT_TRUE(out.modifierChanged);
        EXPECT_TRUE(DecoderAltHeld(d));
        EXPECT_TRUE(DecoderAltHeld(d));
        EXPECT_EQ(Feed(d, "\x1b[B").keys, Ext(Scan::Down));
        EXPECT_FALSE(DecoderAltHeld(d)) << "the next key ends the press";
    }
    // A key that came in the same read after F12 waits for the look, then ends the press.
    KeyOutput both;
    DecodeInput(d, "\x1b[24~\x1b[B", 1000, both);
    EXPECT_EQ(both.keys, "");
    EXPECT_TRUE(DecoderAltHeld(d));
    DecodeInput(d, {}, 1000, both);
    EXPECT_EQ(both.keys, Ext(Scan::Down));
    EXPECT_FALSE(DecoderAltHeld(d));

    // Until the program looks, the keys after F12 are not waiting to be decoded (the input
    // poll sleeps instead), and a loop that never looks at Alt gets them after a while.
    KeyOutput late;
    DecodeInput(d, "[24~x", 2000, late);
    EXPECT_FALSE(DecoderHasWaitingInput(d));
    EXPECT_EQ(MsUntilDecodeTimeout(d, 2000), static_cast<int>(AltLookWaitMs));
    DecodeInput(d, "y", 2000 + AltLookWaitMs - 1, late);
    EXPECT_EQ(late.keys, "");
    ReleaseAltLookWait(d, 2000 + AltLookWaitMs);
    ASSERT_TRUE(DecoderHasWaitingInput(d));
    while (DecoderHasWaitingInput(d)) DecodeInput(d, {}, 2000 + AltLookWaitMs, late);
    EXPECT_EQ(late.keys, "xy");
    EXPECT_FALSE(DecoderAltHeld(d));

    // Where the held state is known otherwise (the Linux console) the arrows hold nothing.
    KeyDecoder console;
    console.term.exactElsewhere = true;
    EXPECT_EQ(Feed(console, "\x1b[1;2C").keys, Ext(Scan::Right));
    EXPECT_FALSE(DecoderLeftShiftHeld(console));
    EXPECT_EQ(Feed(console, "\x1b[24~").keys, Ext(Scan::F12));
    EXPECT_FALSE(DecoderAltHeld(console));
}

// After a child program had the terminal, nothing of before is held or half-read: not a
// held Shift, keys waiting behind a change, the start of a sequence or an open paste. What
// the decoder knows of the terminal stays.
TEST(TerminalKeys, ForgetInputLeavesNothingHeldOrHalfRead) {
    KeyDecoder kitty;
    kitty.term.kittyKeys = true;
    kitty.answers.deviceAttributesAnswered = true;
    KeyOutput out;
    DecodeInput(kitty, "\x1b[57441;2u", 0, out);  // Shift down
    kitty.keysUnread = true;                      // a change now waits, with what follows it
    DecodeInput(kitty, "\x1b[57441;1:3ux\x1b[200~halb", 0, out);
    DecodeInput(kitty, "\x1b[1;", 0, out);
    ASSERT_TRUE(DecoderLeftShiftHeld(kitty));
    ForgetInput(kitty);
    kitty.keysUnread = false;
    EXPECT_FALSE(DecoderLeftShiftHeld(kitty));
    EXPECT_FALSE(DecoderHasWaitingInput(kitty));
    EXPECT_EQ(MsUntilDecodeTimeout(kitty, 0), -1);
    out = Feed(kitty, "a");
    EXPECT_EQ(out.keys, "a");
    EXPECT_TRUE(out.events.empty());
    EXPECT_TRUE(kitty.term.kittyKeys && kitty.answers.deviceAttributesAnswered);
}

// A read that holds a change of a held key and keys after it is taken in steps: the program
// sees the state change before the keys that follow it, and the keys before it under the
// state they came in.
TEST(TerminalKeys, KeysAfterAChangeOfAHeldKeyComeAtTheNextCall) {
    KeyDecoder kitty;
    kitty.term.kittyKeys = true;
    KeyOutput out;
    // Shift down, Shift+Right; then Shift up and two arrows.
    DecodeInput(kitty, "\x1b[57441;2u\x1b[1;2C", 0, out);
    EXPECT_EQ(out.keys, "");
    EXPECT_TRUE(DecoderLeftShiftHeld(kitty));
    out = {};
    DecodeInput(kitty, "\x1b[57441;1:3u\x1b[C\x1b[C", 0, out);
    EXPECT_EQ(out.keys, Ext(Scan::Right));  // the one from before the release, Shift held
    EXPECT_TRUE(DecoderLeftShiftHeld(kitty));
    EXPECT_TRUE(DecoderHasWaitingInput(kitty));
    EXPECT_EQ(MsUntilDecodeTimeout(kitty, 0), 0);
    out = {};
    DecodeInput(kitty, {}, 0, out);
    EXPECT_EQ(out.keys, "");
    EXPECT_TRUE(out.modifierChanged);
    EXPECT_FALSE(DecoderLeftShiftHeld(kitty));
    out = {};
    DecodeInput(kitty, {}, 0, out);
    EXPECT_EQ(out.keys, Ext(Scan::Right) + Ext(Scan::Right));
    EXPECT_FALSE(DecoderHasWaitingInput(kitty));

    // While the program has keys to read, a change waits for it and is no input to take yet:
    // the poll neither takes it nor wakes for it.
    KeyDecoder d;
    d.keysUnread = true;
    out = {};
    DecodeInput(d, "x\x1b[1;2C", 0, out);
    EXPECT_EQ(out.keys, "x");
    EXPECT_FALSE(DecoderLeftShiftHeld(d));
    EXPECT_FALSE(DecoderHasWaitingInput(d));
    EXPECT_EQ(MsUntilDecodeTimeout(d, 1000), -1);
    d.keysUnread = false;
    EXPECT_TRUE(DecoderHasWaitingInput(d));
    DecodeInput(d, {}, 0, out);
    EXPECT_TRUE(DecoderLeftShiftHeld(d));
}

// The program's side: a key queue read one key at a time, each key seen under the held
// Shift states at the moment it is read, as a brush reads them. Arrows are named by their
// direction, "^" marks left Shift held (the brush lifted), "~" right Shift held (erasing).
std::string KeyName(const std::string& key) {
    if (key[0] != '\0') return key;
    switch (static_cast<Byte>(key[1])) {
        case Scan::Right:
            return "R";
        case Scan::Left:
            return "L";
        case Scan::Up:
            return "U";
        case Scan::Down:
            return "D";
        case Scan::Home:
            return "Home";
        default:
            return "?";
    }
}

struct Program {
    KeyDecoder d;
    std::string queue;  // handed out, not yet read
    std::string seen;

    void Decode(std::string_view bytes) {
        KeyOutput out;
        d.keysUnread = !queue.empty();
        DecodeInput(d, bytes, 1000, out);
        queue += out.keys;
    }
    // Reads every key, taking waiting input where the backend would: whenever it may go.
    void ReadAll() {
        for (;;) {
            d.keysUnread = !queue.empty();
            if (DecoderHasWaitingInput(d)) {
                Decode({});
                continue;
            }
            if (queue.empty()) return;
            std::size_t n = queue[0] == '\0' ? 2 : 1;
            if (!seen.empty()) seen += ' ';
            seen += std::string(DecoderLeftShiftHeld(d) ? "^" : "") +
                    (DecoderRightShiftHeld(d) ? "~" : "") + KeyName(queue.substr(0, n));
            queue.erase(0, n);
        }
    }
};

// However the bytes are cut into reads, and whether the program reads its keys between
// the reads or only after all of them came, every key is read under its own Shift state.
TEST(TerminalKeys, EveryKeyOfAReadUnderItsOwnShiftState) {
    struct HeldCase {
        bool kitty;
        std::string input;
        const char* seen;
    };
    const std::vector<HeldCase> cases = {
        {false, "\x1b[C\x1b[C\x1b[1;2C\x1b[1;2C\x1b[C", "R R ^R ^R R"},
        {false, "\x1b[C\x1b[1;5C\x1b[1;5C\x1b[Cx", "R ~R ~R R x"},
        {false, "\x1b[1;2C\x1b[1;5D\x1b[1;2B\x1b[A", "^R ~L ^D U"},
        {false, "\x1b[1;2C\x1b[1;2H\x1b[C", "^R ^Home R"},  // Shift+Home keeps it held
        {false, "\x1b[c\x1b[c\x1bOd\x1b[C", "^R ^R ~L R"},  // rxvt's forms
        {false, "ab\x1b[1;2Bc", "a b ^D c"},
        {true, "\x1b[57441;2u\x1b[1;2C\x1b[1;2C\x1b[57441;1:3u\x1b[C", "^R ^R R"},
        {true, "\x1b[C\x1b[57447;2u\x1b[1;2D\x1b[57447;1:3u\x1b[D", "R ~L L"},
        {true, "\x1b[97;;97u\x1b[57441;2u\x1b[1;2C\x1b[98;;98u", "a ^R b"},  // b: Shift up
    };
    for (const HeldCase& c : cases) {
        std::vector<std::vector<std::string>> cuts = {{c.input}};
        for (std::size_t at = 1; at < c.input.size(); ++at)
            cuts.push_back({c.input.substr(0, at), c.input.substr(at)});
        std::vector<std::string> bytes;
        for (char b : c.input) bytes.emplace_back(1, b);
        cuts.push_back(bytes);
        for (const auto& reads : cuts)
            for (bool readBetween : {true, false}) {
                Program p;
                p.d.term.kittyKeys = c.kitty;
                for (const std::string& r : reads) {
                    p.Decode(r);
                    if (readBetween) p.ReadAll();
                }
                p.ReadAll();
                EXPECT_EQ(p.seen, c.seen)
                    << testing::PrintToString(c.input) << " in " << reads.size() << " reads, first "
                    << testing::PrintToString(reads[0]) << (readBetween ? ", read between" : "");
            }
    }
}

TEST(TerminalKeys, StartupAnswersAreRecognisedAndNotTyped) {
    KeyDecoder d;
    EXPECT_EQ(Feed(d, "\x1b[?7u\x1b[?62;22c").keys, "");
    EXPECT_TRUE(d.answers.kittyAnswered);
    EXPECT_EQ(d.answers.kittyFlags, 7);
    EXPECT_TRUE(d.answers.deviceAttributesAnswered);
    KeyDecoder plain;
    EXPECT_EQ(Feed(plain, "q\x1b[?1;2c").keys, "q");
    EXPECT_FALSE(plain.answers.kittyAnswered);
    EXPECT_TRUE(plain.answers.deviceAttributesAnswered);
    // Sixel graphics are attribute 4 of the answer; a 4 as the terminal's class is not it.
    for (auto [answer, sixels] : {std::pair{"\x1b[?63;1;2;4;6;9;15;22c", true},
                                  {"\x1b[?64;4c", true},
                                  {"\x1b[?62;22c", false},
                                  {"\x1b[?4;6c", false},
                                  {"\x1b[?1;2c", false}}) {
        KeyDecoder da;
        EXPECT_EQ(Feed(da, answer).keys, "") << answer;
        EXPECT_EQ(da.answers.sixelAnnounced, sixels) << answer;
    }
    // The palette's colours, ended by BEL or ST, in one answer or several, are kept as
    // written; a key between them is typed, a colour that is no colour is not kept.
    KeyDecoder palette;
    EXPECT_EQ(Feed(palette,
                   "\x1b]4;1;rgb:cdcd/0000/0000\x07q\x1b]4;15;rgb:ff/ff/ff;2;rgb:0/c/0"
                   "\x1b\\\x1b]4;3;rgb:zz/00/00\x07\x1b]4;16;rgb:00/00/00\x07")
                  .keys,
              "q");
    PaletteAnswers expected;
    expected[1] = "rgb:cdcd/0000/0000";
    expected[15] = "rgb:ff/ff/ff";
    expected[2] = "rgb:0/c/0";
    EXPECT_EQ(palette.answers.paletteAnswers, expected);
}

}  // namespace
