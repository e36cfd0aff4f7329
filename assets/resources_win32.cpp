#include "assets/resources.h"

// On Windows the pictures are the executable's own resources (varnocfg.rc), under the
// names the windows ask for.
wxBitmap loadLogoBitmap()
{
    return wxBitmap(wxT("IDB_LOGO"), wxBITMAP_TYPE_BMP_RESOURCE);
}

wxIconBundle loadMainIcon()
{
    return wxIconBundle(wxT("icnMain"), nullptr);
}
