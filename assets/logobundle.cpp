/*
 * Answers the toolkit's requests for a logo bitmap of a given size from two source pictures,
 * keeping the last resized one.
 */
#include "assets/logobundle.h"

#include <wx/math.h>

namespace {

class LogoBundle : public wxBitmapBundleImpl
{
public:
    LogoBundle(const wxImage& normal, const wxImage& large) : m_normal(normal), m_large(large) {}

    wxSize GetDefaultSize() const override { return m_normal.GetSize(); }

    wxSize GetPreferredBitmapSizeAtScale(double scale) const override
    {
        // For a normal picture of 222 x 56, a scale of 1.5 gives 333 x 84.
        return wxSize(wxRound(m_normal.GetWidth() * scale), wxRound(m_normal.GetHeight() * scale));
    }

    wxBitmap GetBitmap(const wxSize& size) override
    {
        if (size == m_normal.GetSize())
            return m_normal;
        // Made once per size: the static bitmap asks again on every DPI change and repaint.
        if (!m_made.IsOk() || m_made.GetSize() != size)
            m_made = wxBitmap(m_large.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
        // Only one resized bitmap is held, so a request for another size replaces it.
        return m_made;
    }

private:
    wxBitmap m_normal;
    wxImage m_large;
    wxBitmap m_made;
};

}  // namespace

wxBitmapBundle logoBundle(const wxImage& normal, const wxImage& large)
{
    // The bundle takes over the new object, which is reference-counted and goes with the last
    // bundle using it.
    return wxBitmapBundle::FromImpl(new LogoBundle(normal, large));
}
