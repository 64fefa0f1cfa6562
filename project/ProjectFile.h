// The project file and the project commands: a project is its page records, 4096 bytes
// each, one after another in one file. New, load (replace or append), save with a backup,
// and the recovery file written when the program must end with unsaved work.
#pragma once

#include "platform/Types.h"

// Registers the emergency save with the console; run once at start-up.
void InitProjectFiles();

// Replaces the project by one blank page named after "Neu.ZOK" (asks first when unsaved).
void NewProject();

// replace: the chosen project replaces the pages; otherwise its pages are appended. In
// AutoRun mode the file is ProjectFileName itself and no dialog is shown. True when the
// pages were read.
bool LoadProject(bool replace);

// At the editor's start on a project and after loading one: a recovery file newer than the
// project is offered: loaded (its pages under the project's name, unsaved; the file goes
// at the next save), kept for later, or removed.
void OfferRecoveryFile();

// Writes every page to ProjectFileName, the previous file kept as the ".BAK" backup;
// askName lets the user edit the name first. True when the whole project was saved.
bool SaveProject(bool askName);

// Stores the page on the screen and writes the whole project to the recovery file, when
// there are unsaved changes. Never writes over the project file. False when the changes
// could be written nowhere.
bool EmergencySave();
