/*
 * Handles whole pages by number: going to one, copying the current one and removing it. Both
 * dialogs loop over AskPage, which reads the field and checks the range, and they leave the actual
 * change of page to GoToPage. All of it works on the shared State, where page numbers count from 1
 * and index PageTable directly. Copying and removing clear ProjectSaved and show the resulting
 * page last, once the records are in place.
 */
#include "core/PageOperations.h"

#include <string>

#include "platform/Cp437.h"
#include "state/ProgramState.h"
#include "ui/Dialogs.h"

namespace {

// Page: the number is usable; Again: ask once more; End: the operator gave up.
enum class Entry { Page, Again, End };

// One attempt of a page dialog: the field, then the range check of its number.
Entry AskPage(const CountedString& title, std::string_view prompt, int maxLength,
              CountedString& text, long& page) {
    if (!InputBox(title, prompt, maxLength, text)) return Entry::End;
    // An empty field or one with other characters than digits asks again without a message.
    std::optional<long> n = ParsePageNumber(text);
    if (!n) return Entry::Again;
    // One past the last page is allowed, as it adds a page: with 12 pages, 13 passes and 0 or 14
    // brings the message.
    if (*n < 1 || *n > State.PageCount + 1) {
        bool again = Ask("Diese Seite existiert (noch) nicht!"_cp, EndHint, " Weiter mit [<─┘]"_cp);
        return again ? Entry::Again : Entry::End;
    }
    page = *n;
    return Entry::Page;
}

}  // namespace

CountedString PageDialogTitle() {
    return " Seite " + std::to_string(State.CurrentPage) + "(" + std::to_string(State.PageCount) +
           ") ";
}

std::optional<long> ParsePageNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Digits stop counting once n has seven of them, so n cannot overflow, yet the rest are
        // still checked: "12345678" gives 1234567, far above any page.
        if (n < 1'000'000) n = n * 10 + (c - '0');
    }
    return n;
}

void GoToPageDialog() {
    const CountedString title = PageDialogTitle();
    CountedString text;
    for (;;) {
        long n = 0;
        Entry e = AskPage(title, "zur Seite ", 3, text, n);
        if (e == Entry::End) return;
        // AskPage compared the number as a long before this narrowing, so a typed 258 is tested as
        // 258 and not as page 2. If GoToPage refuses, the dialog asks again.
        if (e == Entry::Page && GoToPage(static_cast<Byte>(n))) return;
    }
}

void CopyPageDialog() {
    // Kept now, because GoToPage below changes the current page.
    const int source = State.CurrentPage;
    const CountedString title = PageDialogTitle();
    CountedString text;
    for (;;) {
        long n = 0;
        Entry e = AskPage(title, "aktuelle Seite kopieren auf ", 2, text, n);
        if (e == Entry::End) return;
        if (e == Entry::Again) continue;
        // Decided before GoToPage, which raises PageCount when it adds the page; afterwards 13
        // would no longer equal PageCount + 1.
        const bool isNew = n == State.PageCount + 1;
        if (!GoToPage(static_cast<Byte>(n))) continue;
        // The question comes with the target already the current page; a refusal leaves the
        // operator there with its content untouched.
        if (!isNew && !Ask("Soll die Seite überschrieben werden werden?"_cp, NoHint, YesHint))
            return;
        Page(static_cast<int>(n)).Bytes = Page(source).Bytes;
        State.ProjectSaved = 0;  // the overwritten page is a change to be saved
        ShowPage(static_cast<int>(n));
        return;
    }
}

void RemovePage() {
    if (State.PageCount == 1) {
        Notice("Die erste Seite kann nicht entfernt werden!"_cp, "", " Weiter mit [<─┘]"_cp);
        return;
    }
    if (!Ask("Soll die aktuelle Seite entfernt werden?"_cp, "Abbruch mit [Esc]"_cp,
             " Weiter mit [<─┘]"_cp))
        return;
    // The records after the removed one move down; the removed record is released with
    // the first move, the last entry is left empty.
    for (int i = State.CurrentPage + 1; i <= State.PageCount; ++i)
        State.PageTable[static_cast<std::size_t>(i - 1)] =
            std::move(State.PageTable[static_cast<std::size_t>(i)]);
    State.PageTable[State.PageCount].reset();
    // Must compare with the old PageCount: removing page 5 of 5 leads to page 4, while removing
    // page 3 stays on 3, now the former page 4.
    if (State.CurrentPage == State.PageCount) --State.CurrentPage;
    --State.PageCount;
    State.ProjectSaved = 0;
    State.CursorCol = 1;
    State.CursorRow = 1;
    ShowPage(State.CurrentPage);
}
