// The menu's "exportieren ...": the name (its extension the format) and, for formats of
// pages, the choice between the current page and all pages; a show that plays is exported
// from page 1. The current page is stored first.
#pragma once

void ExportDialog();
