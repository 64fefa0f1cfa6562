// Undo and redo for the whole project. The hub brackets every command with BeginStep and
// EndStep; EndStep compares the project (the page records, the current page on the
// screen) with a copy taken after the previous step and keeps only what differs: the
// changed bytes of changed pages, or whole pages where pages were added or removed. No
// command needs an inverse of its own. The steps live within a memory bound; the oldest
// go first.
#pragma once

#include <cstddef>

// Starts a new history over the project as it is now (a new or loaded project, the start).
void ResetHistory();

// Around one command. A command that changed nothing of the pages or the name is no step.
// EndStep also settles ProjectSaved: saved exactly when the project is the one the file
// holds, whatever the command set on the way.
void BeginStep();
void EndStep();

// Undo puts the pages, the current page, the cursor and the project's name back as they were
// when the step began; Redo as they were when it ended. False when there is nothing to undo
// or redo.
bool Undo();
bool Redo();
bool CanUndo();
bool CanRedo();

// The project file now holds the project as it is (a save succeeded). Undo or redo back
// to this state makes the project count as saved again. A save under another name gives
// that name to the states around it that carried the old one.
void NoteProjectSaved();
// The project was replaced by a new or loaded one: the command's end starts a new history.
void NoteProjectReplaced();

// What the history holds: steps (done and undone) and their bytes, the copy of the project
// that the comparison needs not counted.
struct HistoryUsage {
    std::size_t Steps;
    std::size_t Bytes;
};
HistoryUsage CurrentHistoryUsage();

// The memory bound of the steps (tests make it small).
inline constexpr std::size_t DefaultHistoryLimit = 4u << 20;
void SetHistoryLimit(std::size_t bytes);
