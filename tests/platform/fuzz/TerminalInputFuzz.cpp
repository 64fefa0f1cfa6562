// Arbitrary bytes from a terminal, in pieces of any size and at any pace: the decoder never
// fails nor hangs, hands out only whole keys (a 0 always has its scan code behind it, and
// each event marker its event), keeps of the palette's answers only well-formed colours,
// as they are written back to the terminal on the way out, and of the clipboard's answer no
// more than a paste may hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/TerminalKeys.h"
#include "platform/terminal/TerminalPalette.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Takes what waits after changes of held keys; it must come to an end.
void TakeWaiting(KeyDecoder& d, std::uint64_t now, KeyOutput& out) {
    for (int i = 0; DecoderHasWaitingInput(d); ++i) {
        Require(i < 100'000);
        DecodeInput(d, {}, now, out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder d;
    d.term.kittyKeys = size > 0 && (data[0] & 1);
    KeyOutput out;
    std::uint64_t now = 1000;
    for (std::size_t i = 1; i < size;) {
        // Each piece's first byte gives its length and the time before it.
        const std::uint8_t control = data[i++];
        const std::size_t n = std::min<std::size_t>(control & 0x1F, size - i);
        now += static_cast<std::uint64_t>(control >> 5) * 25;
        d.keysUnread = control & 0x40;  // the program has keys it has not read yet
        DecodeTimeout(d, now, out);
        ReleaseAltLookWait(d, now);
        DecodeInput(d, std::string_view(reinterpret_cast<const char*>(data + i), n), now, out);
        TakeWaiting(d, now, out);
        if (control & 0x80) DecoderAltHeld(d);  // the program looks at Alt
        i += n;
    }
    // The program reads its keys and time goes on until everything has settled: what
    // waited is taken, and a paste or an answer begun in it ends in time.
    d.keysUnread = false;
    for (int round = 0;
         DecoderHasWaitingInput(d) || d.input.inputWaiting || !d.input.pending.empty() ||
         d.held.altLookPending || d.input.pasting || d.input.clipboardAnswerOpen;
         ++round) {
        Require(round < 100'000);
        now += 2 * PasteTimeoutMs;
        DecodeTimeout(d, now, out);
        ReleaseAltLookWait(d, now);
        TakeWaiting(d, now, out);
    }

    std::size_t events = 0;
    for (std::size_t k = 0; k < out.keys.size(); ++k) {
        if (out.keys[k] != '\0') continue;
        Require(k + 1 < out.keys.size());
        if (static_cast<Byte>(out.keys[k + 1]) == Scan::Input) ++events;
        ++k;
    }
    Require(events == out.events.size());
    for (const InputEvent& e : out.events) {
        if (e.kind == InputEvent::Paste)
            Require(e.Text.size() <= MaxPaste);
        else
            Require(e.Col >= 1 && e.Row >= 1 && e.Col <= 10'000 && e.Row <= 10'000);
    }
    Require(!d.input.clipboardAnswerOpen);  // an answer without its end is dropped in time
    Require(d.answers.clipboardText.size() <= MaxPaste + 16);
    for (const std::string& answer : d.answers.paletteAnswers) {
        if (answer.empty()) continue;
        unsigned rgb = 0;
        Require(ParseColourSpec(answer, rgb));
        for (char c : answer) Require(c > ' ' && c < 127 && c != ';');
    }
    return 0;
}
