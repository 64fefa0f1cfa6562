/*
 * Draws a message or a text field in a window, reads keys until Enter or Esc, and closes the
 * window again. Questions and notices share one routine and differ in the flag it gets. Settings
 * made beforehand decide whether a box is drawn at all: with a collecting list or stderr output
 * active, a message goes there, and a question or text entry is counted as declined and returns
 * false.
 */
#include "ui/Dialogs.h"

#include <algorithm>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/StderrLine.h"
#include "ui/Screen.h"

namespace {

bool toStderr = false;
// Belongs to the caller and must live until CollectMessages is given nullptr or another list.
// While set, it takes precedence over stderr.
std::vector<std::string>* collected = nullptr;
int declined = 0;
unsigned closeAfterMs = 0;
// The input box adds 7 columns to prompt and field, and 73 + 7 = 80 is the full screen width.
constexpr int MaxFieldAndPrompt = 73;

// Reads key values until Enter or Esc; extended keys give 0 and their scan code. With a
// limit, the time running out counts as Esc.
bool WaitEnterOrEsc() {
    // Set once, so other keys do not prolong the wait.
    const std::uint64_t deadline = ClockMs() + closeAfterMs;
    for (;;) {
        while (closeAfterMs && !KeyPressed()) {
            if (ClockMs() >= deadline) return false;
            WaitForInput(deadline);
        }
        Byte k = ReadKey();
        if (k == KeyEnter) return true;
        if (k == KeyEsc) return false;
    }
}

void Trim(CountedString& text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == CountedString::npos) {
        text.clear();
        return;
    }
    std::size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
}

}  // namespace

void CloseMessagesAfter(unsigned ms) {
    closeAfterMs = ms;
}

void SendMessagesToStderr(bool on) {
    toStderr = on;
    // Reset when switching off as well as on, so the count must be read before either.
    declined = 0;
}

int DeclinedQuestions() {
    return declined;
}

void CollectMessages(std::vector<std::string>* into) {
    collected = into;
}

namespace {

bool MessageBox(bool question, std::string_view message, std::string_view leftHint,
                std::string_view rightHint) {
    if (toStderr || collected) {
        std::string line(message);
        if (!question && !leftHint.empty()) line += " " + std::string(leftHint);  // a second line
        if (question) ++declined;
        if (collected) {
            collected->push_back(line);
        } else {
            WriteStderrLine(cp437::ToUtf8(line));
        }
        return false;
    }
    // A box wider than the screen would write outside it: a longer message is cut. The hint
    // row (a notice's second line or a question's hint for Esc, then the hint for Enter)
    // widens the box where it is the longer one, up to the screen, rather than overlap.
    message = message.substr(0, std::min<std::size_t>(message.size(), MessageRoom));
    // The min keeps this unsigned subtraction from wrapping. A right hint of 16 characters takes
    // 18 with its gap of two and leaves 58 for the left.
    const std::size_t besideHint = MessageRoom - std::min(rightHint.size() + 2, MessageRoom);
    leftHint = leftHint.substr(0, std::min(leftHint.size(), besideHint));
    int n = static_cast<int>(
        std::max(message.size(), leftHint.empty() ? 0 : leftHint.size() + 2 + rightHint.size()));
    SetCursorShape(CursorShape::Hidden);
    // The box is centred on 80 columns: n = 28 gives column 25 and width 32, and n = 76 gives
    // column 1 and width 80, which is why MessageRoom cannot be larger.
    Window w = OpenWindow(40 - (n + 3) / 2, 9, n + 4, 5, "", 2, 0x70);
    SelectWindow(w);
    // Every byte of the message takes its cell: names with control bytes show their glyphs.
    WriteAt(1, 1, " ");
    WriteGlyphs(message);
    WriteAt(1, 3, " ");
    WriteGlyphs(leftHint);
    WriteAt(n + 2 - static_cast<int>(rightHint.size()), 3, rightHint);
    bool result = WaitEnterOrEsc();
    CloseWindow(w);
    SetCursorShape(CursorShape::Editing);
    return result;
}

}  // namespace

bool Ask(std::string_view message, std::string_view escHint, std::string_view enterHint) {
    return MessageBox(true, message, escHint, enterHint);
}

void Notice(std::string_view message, std::string_view secondLine, std::string_view enterHint) {
    MessageBox(false, message, secondLine, enterHint);
}

bool InputBox(std::string_view title, std::string_view prompt, int maxLength, CountedString& text) {
    if (toStderr || collected) {
        ++declined;  // no one to ask
        return false;
    }
    if (static_cast<int>(text.size()) > maxLength) maxLength = static_cast<int>(text.size());
    // The box must fit the screen: prompt and field take at most 73 columns together.
    prompt = prompt.substr(0, std::min<std::size_t>(prompt.size(), MaxFieldAndPrompt - 1));
    // The prompt was held to 72, so at least one position is left for the field; a prompt of 20
    // leaves at most 53.
    maxLength = std::min(maxLength, MaxFieldAndPrompt - static_cast<int>(prompt.size()));
    if (static_cast<int>(text.size()) > maxLength) text.resize(static_cast<std::size_t>(maxLength));
    int w = static_cast<int>(prompt.size()) + maxLength + 7;
    Window win = OpenWindow((80 - w) / 2 + 1, 10, w, 3, title, 2, 0x70);
    SelectWindow(win);
    WriteGlyphs(" ");
    WriteGlyphs(prompt);
    WriteGlyphs(" ");
    // One blank in the field's colour stands before the text and one after it, hence maxLength + 2
    // below; the last also holds the cursor behind a full text.
    int x0 = WhereX() + 1;
    DrawAttr = 7;
    for (int i = 0; i < maxLength + 2; ++i) WriteGlyph(' ');
    WriteAt(x0, 1, text);
    const CountedString initial = text;
    int pos = static_cast<int>(text.size()) + 1;
    bool insert = true;
    SetCursorShape(CursorShape::Low);
    auto len = [&] { return static_cast<int>(text.size()); };
    // Writes from where the cursor stands, so the cursor must already be at from. The blank wipes
    // the cell that a deletion leaves over.
    auto writeFrom = [&](int from, bool trailingBlank) {
        WriteGlyphs(std::string_view(text).substr(static_cast<std::size_t>(from - 1)));
        if (trailingBlank) WriteGlyph(' ');
    };
    bool result = false;
    for (;;) {
        GotoXY(x0 + pos - 1, 1);
        Byte k = ReadKey();
        if (k == KeyEnter) {
            result = true;
            break;
        }
        if (k == KeyEsc) {
            text = initial;
            break;
        }
        if (k >= 32) {
            if (!insert && pos <= len()) text.erase(static_cast<std::size_t>(pos - 1), 1);
            text.insert(static_cast<std::size_t>(pos - 1), 1, static_cast<char>(k));
            // Inserting into a full field pushes out the last character: with 3 positions, x typed
            // at the b of "abc" gives "axb".
            if (len() > maxLength) text.resize(static_cast<std::size_t>(maxLength));
            if (pos <= len()) writeFrom(pos, false);
            // In the last position the cursor stays, so the next character typed goes there again.
            if (pos < maxLength) ++pos;
        } else if (k == KeyBackspace) {
            if (pos > 1) {
                text.erase(static_cast<std::size_t>(pos - 2), 1);
                --pos;
                GotoXY(x0 + pos - 1, 1);
                writeFrom(pos, true);
            }
        } else if (k == 0) {
            // An extended key arrives as 0 and then its scan code, which must be read here or the
            // loop would take it for a key of its own.
            switch (ReadKey()) {
                case Scan::Left:
                    if (pos > 1) --pos;
                    break;
                case Scan::Right:
                    if (pos < len() + 1) ++pos;
                    break;
                case Scan::Home:
                    pos = 1;
                    break;
                case Scan::End:
                    pos = len() + 1;
                    break;
                case Scan::Del:
                    if (pos <= len()) text.erase(static_cast<std::size_t>(pos - 1), 1);
                    writeFrom(std::min(pos, len() + 1), true);
                    break;
                case Scan::Ins:
                    insert = !insert;
                    SetCursorShape(insert ? CursorShape::Low : CursorShape::Block);
                    break;
                default:
                    break;
            }
        }
    }
    Trim(text);
    CloseWindow(win);
    SetCursorShape(CursorShape::Editing);
    return result;
}
