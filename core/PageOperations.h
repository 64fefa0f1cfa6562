// Whole pages by number: going to a page, copying the current page onto another, and
// removing the current page.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Types.h"

// Asks for a page number and goes there; PageCount + 1 adds a page.
void GoToPageDialog();

// Asks for a target (two digits) and copies the whole record of the current page onto it.
void CopyPageDialog();

// Removes the current page; the following pages move down one number.
void RemovePage();

// The title of both dialogs: " Seite 3(12) ".
CountedString PageDialogTitle();

// The number in an entry field: decimal digits only (leading zeros allowed); nothing for
// any other text. Large values are kept large, so that they are never taken for a page.
std::optional<long> ParsePageNumber(std::string_view text);
