/*
 * Decodes PNG pictures compiled into the program and packs them for the windows. Both loaders send
 * their byte arrays through imageFrom, which also sees to the PNG handler. The logo's two pictures
 * then go to logoBundle, while the icon's five sizes become entries of one icon bundle.
 */
#include "assets/resources.h"

#include "assets/logobundle.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <cstddef>

// The arrays are declared without a bound, so sizeof cannot measure them and each comes with a
// size constant.
extern const unsigned char logo_png[];
extern const std::size_t logo_png_size;
extern const unsigned char logo2x_png[];
extern const std::size_t logo2x_png_size;
extern const unsigned char icon16_png[];
extern const std::size_t icon16_png_size;
extern const unsigned char icon24_png[];
extern const std::size_t icon24_png_size;
extern const unsigned char icon32_png[];
extern const std::size_t icon32_png_size;
extern const unsigned char icon48_png[];
extern const std::size_t icon48_png_size;
extern const unsigned char icon64_png[];
extern const std::size_t icon64_png_size;

namespace {

wxImage imageFrom(const unsigned char* data, std::size_t size)
{
    // Registered on first use and owned by wxImage from then on; the check keeps later calls from
    // creating another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(data, size);
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}

}  // namespace

wxBitmapBundle loadLogo()
{
    return logoBundle(imageFrom(logo_png, logo_png_size), imageFrom(logo2x_png, logo2x_png_size));
}

wxIconBundle loadMainIcon()
{
    wxIconBundle bundle;
    const struct { const unsigned char* data; std::size_t size; } sizes[] = {
        {icon16_png, icon16_png_size}, {icon24_png, icon24_png_size}, {icon32_png, icon32_png_size},
        {icon48_png, icon48_png_size}, {icon64_png, icon64_png_size}};
    for (const auto& s : sizes) {
        wxIcon icon;
        // An icon takes its pixels from a bitmap, hence the step from image to bitmap first.
        icon.CopyFromBitmap(wxBitmap(imageFrom(s.data, s.size)));
        bundle.AddIcon(icon);
    }
    return bundle;
}
