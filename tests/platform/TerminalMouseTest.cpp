// Mouse reports (SGR, modes 1000/1002/1006) and bracketed pastes decoded from the terminal's
// bytes into events, in order with the keys; broken reports are dropped, never typed. The
// clipboard's sequences (OSC 52) both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Base64.h"
#include "platform/Console.h"
#include "platform/terminal/TerminalClipboard.h"
#include "platform/terminal/TerminalKeys.h"

namespace {

// One chunk of terminal bytes and the time in milliseconds at which it arrives. A case lists its
// reads in rising time, because the last one's time is the base for the closing timeouts in
// FeedReads.
struct Read {
    std::string bytes;
    std::uint64_t atMs;
};

// Each read at its time (what is due by then settles first), then the escape timeout.
KeyOutput FeedReads(const std::vector<Read>& reads) {
    KeyDecoder d;
    KeyOutput out;
    std::uint64_t last = 0;
    for (const Read& r : reads) {
        // With reads at 0 and 200 the half report has expired before the second read is decoded,
        // yet the expected keys are only "x": the late "2;7M" must be swallowed, not typed.
        DecodeTimeout(d, r.atMs, out);
        // One call may leave input waiting, so calls without new bytes follow until the decoder
        // has none left.
        DecodeInput(d, r.bytes, r.atMs, out);
        while (DecoderHasWaitingInput(d)) DecodeInput(d, {}, r.atMs, out);
        last = r.atMs;
    }
    DecodeTimeout(d, last + EscapeTimeoutMs, out);
    // The paste that never gets its end mark needs this longer wait before its "abc" is expected
    // as an event.
    DecodeTimeout(d, last + PasteTimeoutMs, out);
    return out;
}

// Two bytes, a zero and then the scan code, like an extended key. The zero is added by count
// because a plain "\0" literal would convert to an empty string.
const std::string Event = std::string(1, '\0') + static_cast<char>(Scan::Input);

std::string Describe(const InputEvent& e) {
    // Indexed by the value of kind, so the order here must follow the enum.
    static const char* kinds[] = {"press", "drag", "release", "wheel", "paste"};
    // A paste is compared by its text alone, without button or cell.
    if (e.kind == InputEvent::Paste) return std::string("paste ") + e.Text;
    return std::string(kinds[e.kind]) + " " + std::to_string(e.Button) + " " +
           std::to_string(e.Col) + "," + std::to_string(e.Row);
}

TEST(TerminalMouse, ReportsAndPastesBecomeEventsInOrderWithTheKeys) {
    struct Case {
        const char* name;
        std::vector<Read> reads;
        std::string keys;  // Event stands for each event
        std::vector<std::string> events;
    };
    // The first number of a report adds flags to the button: 36 is 32 for motion plus 4 for Shift,
    // so it is a left drag, while 35 is 32 plus 3, motion with no button. A final M presses and m
    // releases.
    const std::vector<Case> cases = {
        {"left press", {{"\x1b[<0;10;5M", 0}}, Event, {"press 0 10,5"}},
        {"left release", {{"\x1b[<0;10;5m", 0}}, Event, {"release 0 10,5"}},
        {"right press", {{"\x1b[<2;1;1M", 0}}, Event, {"press 2 1,1"}},
        {"drag with the left button", {{"\x1b[<32;11;6M", 0}}, Event, {"drag 0 11,6"}},
        {"modifiers do not matter", {{"\x1b[<36;12;6M", 0}}, Event, {"drag 0 12,6"}},
        {"motion without a button", {{"\x1b[<35;11;6M", 0}}, "", {}},
        {"wheel up and down",
         {{"\x1b[<64;3;4M\x1b[<65;3;4M", 0}},
         Event + Event,
         {"wheel -1 3,4", "wheel 1 3,4"}},
        {"keys around a report", {{"a\x1b[<0;2;2Mb", 0}}, "a" + Event + "b", {"press 0 2,2"}},
        {"split over two reads", {{"\x1b[<0;1", 0}, {"2;7M", 5}}, Event, {"press 0 12,7"}},
        {"split, the rest after the timeout", {{"\x1b[<0;1", 0}, {"2;7Mx", 200}}, "x", {}},
        {"a broken report", {{"\x1b[<0;1x;5Mz", 0}}, "z", {}},
        {"a report broken by a key", {{"\x1b[<0;5\x1b[A", 0}}, std::string(1, '\0') + "\x48", {}},
        {"missing numbers", {{"\x1b[<0;;5M", 0}}, "", {}},
        {"a paste", {{"\x1b[200~Hallo\r\nWelt\x1b[201~", 0}}, Event, {"paste Hallo\r\nWelt"}},
        {"a paste keeps sequences as text",
         {{"\x1b[200~a\x1b[Ab\x1b[201~c", 0}},
         Event + "c",
         {"paste a\x1b[Ab"}},
        {"a paste over reads, its end mark split",
         {{"\x1b[200~ab", 0}, {"cd\x1b[2", 300}, {"01~e", 600}},
         Event + "e",
         {"paste abcd"}},
        {"a paste without its end mark", {{"\x1b[200~abc", 0}}, Event, {"paste abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyOutput out = FeedReads(c.reads);
        // Order between keys and events shows only here, through the marker's place in the string,
        // as in "a" + Event + "b".
        EXPECT_EQ(out.keys, c.keys);
        std::vector<std::string> events;
        for (const InputEvent& e : out.events) events.push_back(Describe(e));
        EXPECT_EQ(events, c.events);
    }
}

TEST(TerminalClipboard, Base64BothWays) {
    EXPECT_EQ(Osc52Sequence("Grüße\n"), "\x1b]52;c;R3LDvMOfZQo=\a");
    std::string every;
    // The counter is an int because a char could not reach 256. The string holds each byte value
    // once, zero and those above 127 included.
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    // Lengths one, two and three end in two, one and no padding signs.
    for (std::string bytes : {std::string(), std::string("M"), std::string("Ma"),
                              std::string("Man"), std::string("Grüße\n"), every}) {
        std::string back;
        EXPECT_TRUE(Base64Decode(Base64Encode(bytes), back));
        EXPECT_EQ(back, bytes);
    }
    EXPECT_EQ(Base64Encode("Ma"), "TWE=");
    std::string text;
    EXPECT_TRUE(Base64Decode("TWE", text)) << "padding may be left out";
    EXPECT_EQ(text, "Ma");
    // "T" carries six bits, too few for a byte. The others have data or a third sign after the
    // padding, or white space, which is refused rather than skipped.
    for (const char* broken : {"T", "TQ==x", "TQ===", "T Q=", "TQ\n=="}) {
        EXPECT_FALSE(Base64Decode(broken, text)) << broken;
    }
}

// The answers to the clipboard's question as xterm, kitty and tmux give them: whole, or cut
// into reads anywhere; keys around them are typed, the answer never is.
TEST(TerminalClipboard, AnswersAsTerminalsGiveThem) {
    struct Case {
        const char* name;
        std::string input;
        bool text;  // the answer carries text
        std::string utf8, keys;
    };
    // An empty answer, an echoed "?" and invalid base64 still count as answered, but without text.
    const std::vector<Case> cases = {
        {"xterm puts its other answer inside",
         "\x1b]52;c;\x1b[?64;1;2;6;9;15;22;28cSGFsbG8gV2VsdCDDpMO2\a", true, "Hallo Welt äö", ""},
        {"kitty, allowed", "\x1b]52;c;SGFsbG8=\x1b\\", true, "Hallo", ""},
        {"kitty, refused", "\x1b]52;c;\x1b\\", false, "", ""},
        {"tmux names no selection", "\x1b]52;;YXVzIHRtdXg=\a\x1b[?1;2c", true, "aus tmux", ""},
        {"the question echoed", "\x1b]52;c;?\a", false, "", ""},
        {"no base64", "\x1b]52;c;@@\a", false, "", ""},
        {"keys around it", "a\x1b]52;c;SGk=\ab\x1b[C", true, "Hi",
         std::string("ab\0", 3) + static_cast<char>(Scan::Right)},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> cuts = {{c.input}};
        // Both halves are never empty, so an input of n bytes runs n times: once whole and once
        // for each inner cut, including cuts inside an escape sequence or a two-byte end mark.
        for (std::size_t at = 1; at < c.input.size(); ++at)
            cuts.push_back({c.input.substr(0, at), c.input.substr(at)});
        for (const auto& reads : cuts) {
            KeyDecoder d;
            KeyOutput out;
            // Both reads come at time 0 and no timeout is run, so a half sequence waits for its
            // rest.
            for (const std::string& r : reads) DecodeInput(d, r, 0, out);
            SCOPED_TRACE(std::string(c.name) + ", first read " + testing::PrintToString(reads[0]));
            EXPECT_TRUE(d.answers.clipboardAnswered);
            EXPECT_EQ(d.answers.clipboardHasText, c.text);
            if (c.text) {
                EXPECT_EQ(d.answers.clipboardText, c.utf8);
            }
            EXPECT_EQ(out.keys, c.keys);
            // Bytes left pending would be joined to whatever is typed next.
            EXPECT_TRUE(d.input.pending.empty());
        }
    }
    KeyDecoder xterm;
    KeyOutput out;
    DecodeInput(xterm, "\x1b]52;c;\x1b[?64;1c", 0, out);
    EXPECT_TRUE(xterm.answers.deviceAttributesAnswered && xterm.input.clipboardAnswerOpen)
        << "the attributes came, the answer is still coming";

    // A long text in many reads, and an answer that never ends: dropped after a while, and
    // what comes later is typed again.
    std::string big(300'000, 'x');
    // 300,000 bytes become 400,000 base64 characters; with seven bytes before and one after, that
    // makes 98 reads of at most 4096, the last of 2696.
    std::string answer = "\x1b]52;c;" + Base64Encode(big) + "\a";
    KeyDecoder d;
    out = {};
    for (std::size_t at = 0; at < answer.size(); at += 4096)
        DecodeInput(d, std::string_view(answer).substr(at, 4096), 0, out);
    EXPECT_EQ(out.keys, "");
    EXPECT_EQ(d.answers.clipboardText, big);
    KeyDecoder endless;
    out = {};
    DecodeInput(endless, "\x1b]52;c;SGk", 100, out);
    // An open answer waits as long as a paste, counted from its latest input.
    EXPECT_EQ(MsUntilDecodeTimeout(endless, 100), static_cast<int>(PasteTimeoutMs));
    // The answer must be dropped exactly at the deadline, not one millisecond later.
    DecodeTimeout(endless, 100 + PasteTimeoutMs, out);
    DecodeInput(endless, "q", 100 + PasteTimeoutMs, out);
    // "SGk" alone would decode to "Hi", but an answer without its end is not delivered.
    EXPECT_FALSE(endless.answers.clipboardAnswered);
    EXPECT_EQ(out.keys, "q");
}

}  // namespace
