#include "assets/resources.h"

#include "assets/logobundle.h"

// On Windows the pictures are the executable's own resources (varnocfg.rc), under the
// names the windows ask for. The logo's are bitmaps: this build of the library reads no PNG.
wxBitmapBundle loadLogo()
{
    return logoBundle(wxBitmap(wxT("IDB_LOGO"), wxBITMAP_TYPE_BMP_RESOURCE).ConvertToImage(),
                      wxBitmap(wxT("IDB_LOGO2X"), wxBITMAP_TYPE_BMP_RESOURCE).ConvertToImage());
}

wxIconBundle loadMainIcon()
{
    return wxIconBundle(wxT("icnMain"), nullptr);
}
