// The undo history: its memory after 10,000 typed characters and after 1,000 brush
// strokes, and the time of one undo (and of the comparison after each command) on a small
// and on a full project. Prints figures; asserts nothing.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "editor/Brushes.h"
#include "editor/Typing.h"
#include "platform/Console.h"
#include "platform/HeadlessBackend.h"
#include "platform/KeyQueue.h"
#include "state/History.h"
#include "state/ProgramState.h"

namespace {

using Clock = std::chrono::steady_clock;

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

double MicrosSince(Clock::time_point t) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

void Project(int pages) {
    InstallBackend(std::make_unique<HeadlessBackend>());
    ResetConsole();
    InitProgramState();
    for (int n = 1; n <= pages; ++n) {
        State.PageTable[n] = std::make_unique<PageRecord>();
        MakeBlankPage(Page(n), n, 7);
    }
    State.PageCount = static_cast<Byte>(pages);
    State.CurrentPage = 1;
    ShowPage(1);
    State.OverwriteMode = 1;
    ResetHistory();
}

void Report(const char* what, std::size_t heapBefore) {
    HistoryUsage u = CurrentHistoryUsage();
    std::printf("%-34s %6zu steps  %9zu bytes counted  %9zu bytes of heap\n", what, u.Steps,
                u.Bytes, HeapInUse() - heapBefore);
}

void TypeTenThousand() {
    for (int i = 0; i < 10'000; ++i) {
        State.CursorCol = static_cast<std::int16_t>(i % 80 + 1);
        State.CursorRow = static_cast<std::int16_t>((i / 80) % 25 + 1);
        BeginStep();
        TypeChar(static_cast<Byte>('a' + (i + i / 2000) % 26));
        EndStep();
    }
}

// One stroke of the line brush: ten cells in one direction, then a turn, then Esc.
void Stroke(int i) {
    State.CursorCol = static_cast<std::int16_t>(10 + i % 50);
    State.CursorRow = static_cast<std::int16_t>(3 + i % 15);
    const Byte dirs[] = {Scan::Right, Scan::Down, Scan::Left, Scan::Up};
    for (int k = 0; k < 10; ++k) PushExtendedKey(dirs[i % 4]);
    for (int k = 0; k < 3; ++k) PushExtendedKey(dirs[(i + 1) % 4]);
    PushKey(KeyEsc);
    BeginStep();
    LineBrush(i % 2 ? SingleLines : DoubleLines);
    EndStep();
}

void TimeUndos(const char* what) {
    std::size_t steps = CurrentHistoryUsage().Steps;
    auto t = Clock::now();
    std::size_t n = 0;
    while (Undo()) ++n;
    double us = MicrosSince(t);
    std::printf("%-34s %6zu undos  %9.2f us each\n", what, n, n ? us / static_cast<double>(n) : 0);
    (void)steps;
}

}  // namespace

int main() {
    std::printf("history bound: %zu bytes\n", DefaultHistoryLimit);

    Project(1);
    std::size_t heap = HeapInUse();
    auto t = Clock::now();
    TypeTenThousand();
    double typing = MicrosSince(t);
    Report("10,000 typed characters", heap);
    std::printf("%-34s %9.2f us per character (command and comparison)\n", "", typing / 10'000);
    TimeUndos("undo of typed characters");

    Project(1);
    heap = HeapInUse();
    for (int i = 0; i < 1'000; ++i) Stroke(i);
    Report("1,000 brush strokes", heap);
    TimeUndos("undo of brush strokes");

    // A full project: the comparison after each command and the undo of removing a page.
    Project(125);
    heap = HeapInUse();
    t = Clock::now();
    TypeTenThousand();
    typing = MicrosSince(t);
    Report("10,000 characters, 125 pages", heap);
    std::printf("%-34s %9.2f us per character (command and comparison)\n", "", typing / 10'000);
    Project(125);
    State.CurrentPage = 60;
    ShowPage(60);
    BeginStep();
    // Page 60 removed without its question: the records after it move down.
    for (int n = 60; n < 125; ++n) Page(n) = Page(n + 1);
    State.PageTable[125].reset();
    State.PageCount = 124;
    ShowPage(60);
    EndStep();
    t = Clock::now();
    Undo();
    double undo = MicrosSince(t);
    std::printf("%-34s %9.2f us (pages %d, current %d)\n", "undo of a page removed (125 pages)",
                undo, State.PageCount, State.CurrentPage);
    t = Clock::now();
    Redo();
    double redo = MicrosSince(t);
    std::printf("%-34s %9.2f us (pages %d)\n", "redo of it", redo, State.PageCount);
    return 0;
}
