/*
 * Keeps the project's pages in memory and copies them to and from the text screen. The shown page
 * lives on the screen, and its record gets those contents only through StorePage; GoToPage
 * therefore stores the current page before ShowPage overwrites the screen. PageAttr goes along
 * with the image in both directions. Page numbers start at 1 and index PageTable directly, so
 * AddPage uses the raised PageCount as the index of the new entry.
 */
#include "state/ProgramState.h"

#include <algorithm>
#include <cstring>

#include "platform/Console.h"
#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

ProgramState State;

CountedString PageRecord::JumpData() const {
    // The length byte can hold up to 255, so it is capped: 200 is read as 90, and the text does
    // not run into the attribute at 95.
    std::size_t n = std::min<std::size_t>(Bytes[PageLayout::JumpLength], PageLayout::JumpCapacity);
    return CountedString(reinterpret_cast<const char*>(Bytes.data() + PageLayout::JumpText), n);
}

void PageRecord::SetJumpData(const CountedString& text) {
    std::size_t n = std::min(text.size(), PageLayout::JumpCapacity);
    Bytes[PageLayout::JumpLength] = static_cast<Byte>(n);
    std::memcpy(Bytes.data() + PageLayout::JumpText, text.data(), n);
}

bool PageRecord::HasMagic() const {
    return Bytes[0] == 'Z' && Bytes[1] == 'O' && Bytes[2] == 'K' && Bytes[3] == 0x0D;
}

PageRecord& Page(int n) {
    // No check here: n must name a filled entry.
    return *State.PageTable[static_cast<std::size_t>(n)];
}

void InitProgramState() {
    State.CursorCol = 1;
    State.CursorRow = 1;
    State.ProjectFileName = ExpandFileName("Neu.ZOK");
    State.CurrentPage = 1;
    State.PageCount = 0;
    for (auto& page : State.PageTable) page.reset();  // the table starts empty
    State.KeepBackground = 0;
    State.OverwriteMode = 0;
    State.PageAttr = 7;
    State.ProjectSaved = 1;
    SetTextMode();
    DrawAttr = 7;
    State.MemAtStart = FreeMemory();
    State.AutoRun = 0;
    InitScreenPrimitives(&State.OverwriteMode);
}

void MakeBlankPage(PageRecord& page, int number, Byte attr) {
    page.Attr() = attr;
    page.Bytes[PageLayout::JumpLength] = 0;
    page.Bytes[0] = 'Z';
    page.Bytes[1] = 'O';
    page.Bytes[2] = 'K';
    page.Bytes[3] = 0x0D;
    Byte* screen = page.Screen();
    for (std::size_t i = 0; i < sizeof(ScreenImage); i += 2) {
        screen[i] = ' ';
        screen[i + 1] = 7;
    }
    // Integer division picks the digits: for 125, 125 / 100 is 1, 12 % 10 is 2 and 125 % 10 is 5.
    screen[CellOffset(1, 1)] = static_cast<Byte>('0' + number / 100);
    screen[CellOffset(2, 1)] = static_cast<Byte>('0' + (number / 10) % 10);
    screen[CellOffset(3, 1)] = static_cast<Byte>('0' + number % 10);
}

bool AddPage() {
    if (FreeMemory() <= MinFreeMemory - 1 || State.PageCount >= MaxPages) {
        Notice("Es kann kein weiteres Bild angefügt werden!"_cp, "", " Weiter mit [<─┘]"_cp);
        return false;
    }
    if (State.PageCount > 0 &&
        !Ask("Soll ein weiteres Bild angefügt werden?"_cp, NoHint, " Ja mit [<─┘]"_cp))
        return false;
    // Raised first, because the new count is both the number stamped into the page and its index
    // in the table.
    State.PageCount = static_cast<Byte>(State.PageCount + 1);
    auto page = std::make_unique<PageRecord>();
    MakeBlankPage(*page, State.PageCount, State.PageAttr);
    State.PageTable[State.PageCount] = std::move(page);
    return true;
}

void ShowPage(int n) {
    std::memcpy(TextScreen().data(), Page(n).Screen(), sizeof(ScreenImage));
    State.PageAttr = Page(n).Attr();
}

void StorePage(int n) {
    std::memcpy(Page(n).Screen(), TextScreen().data(), sizeof(ScreenImage));
    Page(n).Attr() = State.PageAttr;
}

bool GoToPage(Byte n) {
    if (!(n >= 1 && n <= State.PageCount)) {
        // With 3 pages, 4 offers to append one and 5 is refused at once. A refusal leaves the
        // screen and the current page as they are.
        if (!(n == State.PageCount + 1 && AddPage())) return false;
    }
    StorePage(State.CurrentPage);
    State.CurrentPage = n;
    ShowPage(n);
    return true;
}

std::string NoSuchPageMessage(int page) {
    const int pages = State.PageCount;
    return "Seite " + std::to_string(page) + " gibt es nicht: das Projekt hat " +
           std::to_string(pages) + (pages == 1 ? " Seite." : " Seiten.");
}
