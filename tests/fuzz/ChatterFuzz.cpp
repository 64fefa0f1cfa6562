// libFuzzer target: arbitrary bytes as the input of chatter, through the line console on a
// pipe (UTF-8 conversion, line ends, long lines), the line editor of the terminal,
// SplitInput and AnswerLine, with random choices taken from the bytes as well.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chatter/Conversation.h"
#include "platform/Cp437.h"
#include "platform/LineConsole.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

int repliesWritten = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size > 60000 ? 60000 : size);

    // The terminal's editor never holds more than 255 characters.
    LineEditor ed;
    for (char c : bytes) {
        FeedLineByte(ed, static_cast<unsigned char>(c));
        Check(ed.Line.size() <= MaxCountedLength);
    }
    FeedLineTimeout(ed);

    int in[2];
    if (::pipe(in) != 0) return 0;
    Check(::write(in[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::close(in[1]);
    OpenLineConsole(in[0], 1);

    // Choices anywhere in the int range, the table's range is the engine's to keep.
    std::size_t pick = 0;
    InitConversation(
        [](std::string_view reply) {
            ++repliesWritten;
            Check(!reply.empty());
            for (unsigned char c : cp437::ToUtf8(reply)) Check(c >= 0x20);
        },
        [&](int n) {
            Check(n >= 1);
            int k = bytes.empty() ? 0 : static_cast<signed char>(bytes[pick++ % bytes.size()]);
            return k * 37;
        });
    while (SplitInput()) {
        std::size_t stored = 0;
        for (const CountedString& w : Talk.Words) stored += w.size();
        Check(stored <= MaxCountedLength);
        repliesWritten = 0;
        AnswerLine();
        Check(repliesWritten == 1);
        if (Word(1) == "ENDE") break;
    }
    ::close(in[0]);
    return 0;
}
