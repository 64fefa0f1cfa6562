// Text import: the first 25 lines of a chosen text file written onto the page on the
// screen, one line per row, in the drawing attribute. The project's name stays as it was.
#pragma once

void ImportText();
