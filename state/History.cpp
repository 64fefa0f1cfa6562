#include "state/History.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/Console.h"
#include "state/ProgramState.h"

namespace {

constexpr std::size_t RecordSize = PageLayout::Size;
// Two differences closer than this share one run: a run header costs four bytes.
constexpr std::size_t JoinGap = 4;

// One command's change: the run of pages from FirstPage on that differs, OldCount pages
// before and NewCount after. With equal counts Data holds, page by page, a count of runs
// and the runs (offset, length, old bytes, new bytes); otherwise the old pages whole, then
// the new pages whole. The project's name belongs to its pages: "hinzufügen" gives the
// project the added file's name, and taking the pages back gives the old name back. Only a
// step that changed the name keeps it; the others leave it as it is.
struct Step {
    Byte FirstPage = 1;
    Byte OldCount = 0, NewCount = 0;
    Byte PageBefore = 1, PageAfter = 1;
    std::int16_t ColBefore = 1, RowBefore = 1, ColAfter = 1, RowAfter = 1;
    struct Names {
        CountedString Before, After;
    };
    std::unique_ptr<Names> Renamed;  // none for a step that kept the name
    std::vector<Byte> Data;
    std::size_t Bytes() const {
        return sizeof(Step) + Data.capacity() +
               (Renamed ? sizeof(Names) + Renamed->Before.size() + Renamed->After.size() : 0);
    }
};

struct HistoryState {
    std::vector<PageRecord> copy;  // the project after the last step
    CountedString copyName;        // and its name
    std::deque<Step> steps;
    std::size_t done = 0;  // steps[0..done) are done, the rest undone
    long savedAt = 0;      // steps done when the file held the project; -1: no such state
    std::size_t bytes = 0;
    std::size_t limit = DefaultHistoryLimit;
    bool inStep = false, savedInStep = false, replaced = false;
    Byte pageBefore = 1;
    std::int16_t colBefore = 1, rowBefore = 1;
};

HistoryState& H() {
    static HistoryState h;
    return h;
}

// Page n as the project has it: the current page lives on the screen.
void LiveRecord(int n, PageRecord& out) {
    out = Page(n);
    if (n == State.CurrentPage) {
        out.Attr() = State.PageAttr;
        std::memcpy(out.Screen(), TextScreen().data(), sizeof(ScreenImage));
    }
}

bool LiveEquals(int n, const PageRecord& r) {
    const PageRecord& p = Page(n);
    if (n != State.CurrentPage) return p.Bytes == r.Bytes;
    return std::memcmp(p.Bytes.data(), r.Bytes.data(), PageLayout::Attr) == 0 &&
           r.Attr() == State.PageAttr &&
           std::memcmp(r.Screen(), TextScreen().data(), sizeof(ScreenImage)) == 0;
}

void TakeCopy() {
    HistoryState& h = H();
    h.copyName = State.ProjectFileName;
    h.copy.resize(State.PageCount);
    for (int n = 1; n <= State.PageCount; ++n)
        LiveRecord(n, h.copy[static_cast<std::size_t>(n - 1)]);
}

void Put16(std::vector<Byte>& d, std::size_t v) {
    d.push_back(static_cast<Byte>(v & 0xFF));
    d.push_back(static_cast<Byte>(v >> 8));
}
std::size_t Get16(const Byte* p) {
    return static_cast<std::size_t>(p[0] | (p[1] << 8));
}

// The runs that turn before into after.
void AppendRuns(std::vector<Byte>& d, const PageRecord& before, const PageRecord& after) {
    std::size_t countAt = d.size();
    Put16(d, 0);
    std::size_t runs = 0;
    const Byte* a = before.Bytes.data();
    const Byte* b = after.Bytes.data();
    for (std::size_t i = 0; i < RecordSize;) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        // One past the last difference of the run: a difference within JoinGap bytes of the
        // run's end extends it (the bound moves with the end), so the run ends where JoinGap
        // equal bytes follow, or at the record's end.
        std::size_t end = i + 1;
        for (std::size_t k = end; k < RecordSize && k < end + JoinGap; ++k)
            if (a[k] != b[k]) end = k + 1;
        Put16(d, i);
        Put16(d, end - i);
        d.insert(d.end(), a + i, a + end);
        d.insert(d.end(), b + i, b + end);
        ++runs;
        i = end;
    }
    d[countAt] = static_cast<Byte>(runs & 0xFF);
    d[countAt + 1] = static_cast<Byte>(runs >> 8);
}

// Applies a step to the copy: forwards (redo) or backwards (undo).
void ApplyToCopy(const Step& s, bool forwards) {
    HistoryState& h = H();
    std::size_t first = s.FirstPage - 1u;
    const Byte* p = s.Data.data();
    if (s.OldCount == s.NewCount) {
        for (std::size_t k = 0; k < s.OldCount; ++k) {
            Byte* page = h.copy[first + k].Bytes.data();
            std::size_t runs = Get16(p);
            p += 2;
            for (std::size_t r = 0; r < runs; ++r) {
                std::size_t at = Get16(p), len = Get16(p + 2);
                p += 4;
                std::memcpy(page + at, forwards ? p + len : p, len);
                p += 2 * len;
            }
        }
        return;
    }
    std::size_t removeCount = forwards ? s.OldCount : s.NewCount;
    const Byte* insert = forwards ? p + s.OldCount * RecordSize : p;
    std::size_t insertCount = forwards ? s.NewCount : s.OldCount;
    auto at = h.copy.begin() + static_cast<std::ptrdiff_t>(first);
    h.copy.erase(at, at + static_cast<std::ptrdiff_t>(removeCount));
    std::vector<PageRecord> added(insertCount);
    for (std::size_t k = 0; k < insertCount; ++k)
        std::memcpy(added[k].Bytes.data(), insert + k * RecordSize, RecordSize);
    h.copy.insert(h.copy.begin() + static_cast<std::ptrdiff_t>(first), added.begin(), added.end());
}

// The pages from the step's first page on become those of the copy; the current page
// and the cursor those of where the step began (undo) or ended (redo).
void CopyToProject(const Step& s, bool forwards) {
    HistoryState& h = H();
    std::size_t count = h.copy.size();
    std::size_t last = s.OldCount == s.NewCount ? s.FirstPage - 1u + s.OldCount : count;
    for (std::size_t n = s.FirstPage; n <= last; ++n) {
        auto& slot = State.PageTable[n];
        if (!slot) slot = std::make_unique<PageRecord>();
        *slot = h.copy[n - 1];
    }
    for (std::size_t n = count + 1; n <= State.PageCount; ++n) State.PageTable[n].reset();
    State.PageCount = static_cast<Byte>(count);
    State.CurrentPage = forwards ? s.PageAfter : s.PageBefore;
    State.CursorCol = forwards ? s.ColAfter : s.ColBefore;
    State.CursorRow = forwards ? s.RowAfter : s.RowBefore;
    if (s.Renamed)
        State.ProjectFileName = h.copyName = forwards ? s.Renamed->After : s.Renamed->Before;
    ShowPage(State.CurrentPage);
    State.ProjectSaved = static_cast<long>(h.done) == h.savedAt ? 1 : 0;
}

// A save under another name gives it to the project as it is, and to the states around it
// that carried the old name: undoing a typed character after "speichern unter" stays with
// the new file. States beyond a step that changed the name keep their own.
void RenameStates(const CountedString& from, const CountedString& to) {
    HistoryState& h = H();
    for (std::size_t i = h.done; i-- > 0;) {
        Step::Names* names = h.steps[i].Renamed.get();
        if (!names) continue;
        if (names->After == from) names->After = to;
        break;
    }
    for (std::size_t i = h.done; i < h.steps.size(); ++i) {
        Step::Names* names = h.steps[i].Renamed.get();
        if (!names) continue;
        if (names->Before == from) names->Before = to;
        break;
    }
    h.copyName = to;
}

void DropOldest() {
    HistoryState& h = H();
    while (h.bytes > h.limit && h.steps.size() > 1 && h.done > 0) {
        h.bytes -= h.steps.front().Bytes();
        h.steps.pop_front();
        --h.done;
        h.savedAt = h.savedAt > 0 ? h.savedAt - 1 : -1;
    }
}

void Record(Step&& s) {
    HistoryState& h = H();
    while (h.steps.size() > h.done) {  // a new step ends the steps that were undone
        h.bytes -= h.steps.back().Bytes();
        h.steps.pop_back();
    }
    if (h.savedAt > static_cast<long>(h.done)) h.savedAt = -1;
    s.Data.shrink_to_fit();
    h.bytes += s.Bytes();
    h.steps.push_back(std::move(s));
    ++h.done;
    DropOldest();
}

// Compares the project with the copy; true when a step was recorded.
bool RecordChanges() {
    HistoryState& h = H();
    int n = State.PageCount, m = static_cast<int>(h.copy.size());
    int common = std::min(n, m);
    int head = 0;
    while (head < common && LiveEquals(head + 1, h.copy[static_cast<std::size_t>(head)])) ++head;
    if (head == n && head == m && State.ProjectFileName == h.copyName) return false;
    int tail = 0;
    while (tail < common - head &&
           LiveEquals(n - tail, h.copy[static_cast<std::size_t>(m - 1 - tail)]))
        ++tail;
    Step s;
    s.FirstPage = static_cast<Byte>(head + 1);
    s.OldCount = static_cast<Byte>(m - head - tail);
    s.NewCount = static_cast<Byte>(n - head - tail);
    s.PageBefore = h.pageBefore;
    s.ColBefore = h.colBefore;
    s.RowBefore = h.rowBefore;
    s.PageAfter = State.CurrentPage;
    s.ColAfter = State.CursorCol;
    s.RowAfter = State.CursorRow;
    if (State.ProjectFileName != h.copyName) {
        s.Renamed = std::make_unique<Step::Names>(Step::Names{h.copyName, State.ProjectFileName});
        h.copyName = State.ProjectFileName;
    }
    if (s.OldCount == s.NewCount) {
        PageRecord live;
        for (int k = 0; k < s.OldCount; ++k) {
            PageRecord& old = h.copy[static_cast<std::size_t>(head + k)];
            LiveRecord(head + 1 + k, live);
            AppendRuns(s.Data, old, live);
            old = live;
        }
    } else {
        s.Data.reserve((s.OldCount + s.NewCount) * RecordSize);
        for (int k = 0; k < s.OldCount; ++k) {
            const auto& b = h.copy[static_cast<std::size_t>(head + k)].Bytes;
            s.Data.insert(s.Data.end(), b.begin(), b.end());
        }
        std::vector<PageRecord> added(s.NewCount);
        for (int k = 0; k < s.NewCount; ++k) {
            LiveRecord(head + 1 + k, added[static_cast<std::size_t>(k)]);
            const auto& b = added[static_cast<std::size_t>(k)].Bytes;
            s.Data.insert(s.Data.end(), b.begin(), b.end());
        }
        auto at = h.copy.begin() + head;
        h.copy.erase(at, at + s.OldCount);
        h.copy.insert(h.copy.begin() + head, added.begin(), added.end());
    }
    Record(std::move(s));
    return true;
}

}  // namespace

void ResetHistory() {
    HistoryState& h = H();
    h.steps.clear();
    h.done = 0;
    h.bytes = 0;
    h.savedAt = State.ProjectSaved ? 0 : -1;
    h.inStep = h.savedInStep = h.replaced = false;
    TakeCopy();
}

void BeginStep() {
    HistoryState& h = H();
    if (h.inStep) return;
    h.inStep = true;
    h.savedInStep = h.replaced = false;
    h.pageBefore = State.CurrentPage;
    h.colBefore = State.CursorCol;
    h.rowBefore = State.CursorRow;
}

void EndStep() {
    HistoryState& h = H();
    if (!h.inStep) return;
    h.inStep = false;
    if (h.replaced) {
        ResetHistory();
        return;
    }
    if (State.PageCount > 0) RecordChanges();
    if (h.savedInStep) h.savedAt = State.ProjectSaved ? static_cast<long>(h.done) : -1;
    h.savedInStep = false;
    // Unsaved means: the project is not the one the file holds. A key that changed nothing
    // (Enter in overwrite mode, Backspace at the first cell) leaves it as it was.
    State.ProjectSaved = static_cast<long>(h.done) == h.savedAt ? 1 : 0;
}

bool CanUndo() {
    return H().done > 0;
}
bool CanRedo() {
    return H().done < H().steps.size();
}

bool Undo() {
    HistoryState& h = H();
    if (h.done == 0) return false;
    StorePage(State.CurrentPage);  // every page in its record before records change
    const Step& s = h.steps[h.done - 1];
    ApplyToCopy(s, false);
    --h.done;
    CopyToProject(s, false);
    return true;
}

bool Redo() {
    HistoryState& h = H();
    if (h.done >= h.steps.size()) return false;
    StorePage(State.CurrentPage);
    const Step& s = h.steps[h.done];
    ApplyToCopy(s, true);
    ++h.done;
    CopyToProject(s, true);
    return true;
}

void NoteProjectSaved() {
    HistoryState& h = H();
    if (State.ProjectFileName != h.copyName) RenameStates(h.copyName, State.ProjectFileName);
    if (h.inStep)
        h.savedInStep = true;
    else
        h.savedAt = static_cast<long>(h.done);
}

void NoteProjectReplaced() {
    H().replaced = true;
}

HistoryUsage CurrentHistoryUsage() {
    return {H().steps.size(), H().bytes};
}

void SetHistoryLimit(std::size_t bytes) {
    H().limit = bytes;
    DropOldest();
}
