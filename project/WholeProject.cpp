/*
 * Splits the replacing of a project into two steps. ReadWholeProject fills a list that belongs to
 * the caller and writes nothing to State, so a refused file leaves the current project as it was.
 * TakeWholeProject then moves the list into State.PageTable without checking it, so it relies on a
 * list from a successful read.
 */
#include "project/WholeProject.h"

#include "platform/Cp437.h"
#include "platform/Dos.h"
#include "project/ProjectFileNames.h"
#include "state/History.h"

bool ReadWholeProject(const CountedString& name, PageList& pages, std::string& why) {
    pages.clear();
    const std::string shown = ToFileSystemName(name);
    RecordFile file;
    if (!file.OpenForReading(name, 1)) {
        why = shown + " lässt sich nicht lesen";
        return false;
    }
    const std::int64_t size = file.Size();
    // Zero needs its own test: 0 % ProjectRecordSize is 0, so an empty file would otherwise pass
    // as whole pages.
    if (size <= 0 || size % ProjectRecordSize != 0) {
        why = shown + " ist kein vollständiges Projekt (" + std::to_string(size) +
              " Bytes, keine ganzen Seiten von " + std::to_string(ProjectRecordSize) + ")";
        return false;
    }
    const std::int64_t count = size / ProjectRecordSize;
    if (count > MaxPages) {
        why = shown + " hat " + std::to_string(count) + " Seiten, mehr als " +
              std::to_string(MaxPages);
        return false;
    }
    for (std::int64_t n = 1; n <= count; ++n) {
        auto page = std::make_unique<PageRecord>();
        if (!file.BlockRead(page->Bytes.data(), page->Bytes.size())) {
            why = shown + " lässt sich nicht ganz lesen (Seite " + std::to_string(n) + ")";
            pages.clear();
            return false;
        }
        if (!page->HasMagic() || page->Bytes[PageLayout::JumpLength] > PageLayout::JumpCapacity) {
            why = shown + ": Seite " + std::to_string(n) + " ist keine Projektseite";
            pages.clear();
            return false;
        }
        pages.push_back(std::move(page));
    }
    return true;
}

void TakeWholeProject(PageList pages) {
    // Slots beyond the new count must not keep old pages: when 3 pages replace 5, slots 4 and 5
    // end empty.
    for (auto& page : State.PageTable) page.reset();
    State.PageCount = 0;
    // The increment comes first, so page 1 lands in slot 1 and slot 0 stays empty.
    for (auto& page : pages) State.PageTable[++State.PageCount] = std::move(page);
    State.CurrentPage = 1;
    State.CursorCol = 1;
    State.CursorRow = 1;
    NoteProjectReplaced();
}
