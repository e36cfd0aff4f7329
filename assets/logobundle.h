#pragma once
// The logo at whatever scaling the display uses, made from two pictures of it.
#include <wx/bmpbndl.h>
#include <wx/image.h>

// NORMAL is the logo at its own size (100 % scaling), LARGE the same logo drawn at twice that
// (200 %). At 100 % the bundle gives NORMAL's own pixels; at any other scaling LARGE smoothly
// resized to exactly the scaled size, so that 150 % shows the whole logo half as large again,
// sharp, instead of the small picture left as it is or blown up by a whole factor.
wxBitmapBundle logoBundle(const wxImage& normal, const wxImage& large);
