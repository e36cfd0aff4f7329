#pragma once
// The program's embedded pictures, by the names the windows ask for them.
#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// "IDB_LOGO": the logo at the top of the main window, 222 x 56 pixels, 24-bit colour.
wxBitmap loadLogoBitmap();

// "icnMain": the window icon in 16, 32 and 48 pixels.
wxIconBundle loadMainIcon();
