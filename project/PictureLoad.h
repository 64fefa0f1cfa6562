// "Grafik laden": a chosen file shown as a picture until Esc, then the page again.
#pragma once

// The project's file name is the same afterwards on every path.
void LoadPicture();
