// Mouse reports (SGR, modes 1000/1002/1006) and bracketed pastes decoded from the terminal's
// bytes into events, in order with the keys; broken reports are dropped, never typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Console.h"
#include "platform/terminal/TerminalClipboard.h"
#include "platform/terminal/TerminalKeys.h"

namespace {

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
        DecodeTimeout(d, r.atMs, out);
        DecodeInput(d, r.bytes, r.atMs, out);
        while (DecoderHasWaitingInput(d)) DecodeInput(d, {}, r.atMs, out);
        last = r.atMs;
    }
    DecodeTimeout(d, last + EscapeTimeoutMs, out);
    DecodeTimeout(d, last + PasteTimeoutMs, out);
    return out;
}

const std::string Event = std::string(1, '\0') + static_cast<char>(Scan::Input);

std::string Describe(const InputEvent& e) {
    static const char* kinds[] = {"press", "drag", "release", "wheel", "paste"};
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
        EXPECT_EQ(out.keys, c.keys);
        std::vector<std::string> events;
        for (const InputEvent& e : out.events) events.push_back(Describe(e));
        EXPECT_EQ(events, c.events);
    }
}

TEST(TerminalMouse, Osc52CarriesTheTextInBase64) {
    EXPECT_EQ(Osc52Sequence(""), "\x1b]52;c;\a");
    EXPECT_EQ(Osc52Sequence("M"), "\x1b]52;c;TQ==\a");
    EXPECT_EQ(Osc52Sequence("Ma"), "\x1b]52;c;TWE=\a");
    EXPECT_EQ(Osc52Sequence("Man"), "\x1b]52;c;TWFu\a");
    EXPECT_EQ(Osc52Sequence("Grüße\n"), "\x1b]52;c;R3LDvMOfZQo=\a");
}

}  // namespace
