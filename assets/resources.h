#pragma once
// The program's embedded pictures, by the names the windows ask for them.
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

// "IDB_LOGO": the logo at the top of the main window, 222 x 56 pixels at 100 % scaling,
// 24-bit colour, with its 444 x 112 picture for scaled displays (logobundle.h).
wxBitmapBundle loadLogo();

// "icnMain": the window icon in 16, 24, 32, 48 and 64 pixels, the sizes the title bar and the
// task bar take from 100 % to 200 % scaling.
wxIconBundle loadMainIcon();
