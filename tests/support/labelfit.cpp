/*
 * Walks a window tree depth first and collects a line of text for each label, title or status
 * field that has less room than it needs. cutTexts starts with an empty list and check passes that
 * same list down by reference, so a parent's lines come before its children's. Sizes are read as
 * they stand, so layout must have finished before the call.
 */
#include "tests/support/labelfit.h"

#include <wx/anybutton.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

std::string describe(const wxWindow* window, const wxString& text, const wxSize& needs, const wxSize& has)
{
    return std::string(wxString(window->GetClassInfo()->GetClassName()).utf8_str()) + " \"" +
           std::string(text.utf8_str()) + "\" needs " + std::to_string(needs.x) + "x" +
           std::to_string(needs.y) + ", has " + std::to_string(has.x) + "x" + std::to_string(has.y);
}

// The extent of a text of one or more lines in the window's font.
wxSize extentOf(const wxWindow* window, const wxString& text)
{
    wxSize whole;
    // The '\0' turns off wxSplit's escape character, so a backslash in a label is measured like
    // any other character.
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        // A blank line is measured as a space so that it still adds its height. Lines of 40x15 and
        // 60x15 give 60x30.
        const wxSize size = window->GetTextExtent(line.empty() ? wxString(" ") : line);
        whole.x = std::max(whole.x, size.x);
        whole.y += size.y;
    }
    return whole;
}

bool fits(const wxSize& needs, const wxSize& has)
{
    return needs.x <= has.x && needs.y <= has.y;
}

// The controls whose look is their label (or current choice) and which the toolkit sizes
// from it: smaller than that, the toolkit cuts the label.
bool sizedByLabel(const wxWindow* window)
{
    return dynamic_cast<const wxAnyButton*>(window) || dynamic_cast<const wxStaticText*>(window) ||
           dynamic_cast<const wxStaticBox*>(window) || dynamic_cast<const wxChoice*>(window);
}

void checkStatusFields(const wxStatusBar* bar, std::vector<std::string>& cut)
{
    for (int i = 0; i < bar->GetFieldsCount(); ++i) {
        const wxString text = bar->GetStatusText(i);
        wxRect field;
        // An empty field has nothing to cut, and one without a rectangle has nothing to compare
        // with.
        if (text.empty() || !bar->GetFieldRect(i, field))
            continue;
        const wxSize needs = extentOf(bar, text);
        if (!fits(needs, field.GetSize()))
            cut.push_back(describe(bar, text, needs, field.GetSize()));
    }
}

void checkTitle(const wxTopLevelWindow* window, std::vector<std::string>& cut)
{
    // The caption's icon and its close and minimise boxes, in 96-dpi pixels.
    const int buttons = window->FromDIP(80);
    const wxString title = window->GetTitle();
    wxSize needs = extentOf(window, title);
    needs.x += buttons;
    // Taking the height from the need leaves only the width to fail: at 96 dpi a title 200 pixels
    // wide needs a window of 280.
    const wxSize has(window->GetSize().x, needs.y);
    if (!fits(needs, has))
        cut.push_back(describe(window, title, needs, has) + " (title)");
}

void check(wxWindow* window, std::vector<std::string>& cut)
{
    // Returning here skips the children too, so a hidden page drops out with all it holds.
    if (!window->IsShown() || dynamic_cast<wxStaticBitmap*>(window))
        return;
    // The order matters: wxStatusBar is itself a wxControl and would otherwise be measured by its
    // label instead of its fields.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window))
        checkTitle(top, cut);
    else if (auto* bar = dynamic_cast<wxStatusBar*>(window))
        checkStatusFields(bar, cut);
    else if (auto* control = dynamic_cast<wxControl*>(window); control && !dynamic_cast<wxTextCtrl*>(window)) {
        const auto* choice = dynamic_cast<const wxChoice*>(window);
        // GetLabelText drops the mnemonic ampersands, which take no room on screen.
        const wxString label = choice ? choice->GetStringSelection() : control->GetLabelText();
        const wxSize needs = extentOf(window, label);
        // The best size is compared only when the text fits the client area, so a control gives at
        // most one line. That second test catches a button 70 wide whose 60 wide text fits, but
        // which asks for 80 with its borders.
        if (!label.empty() && !fits(needs, window->GetClientSize()))
            cut.push_back(describe(window, label, needs, window->GetClientSize()));
        else if (!label.empty() && sizedByLabel(window) && !fits(window->GetBestSize(), window->GetSize()))
            cut.push_back(describe(window, label, window->GetBestSize(), window->GetSize()));
    }
    for (wxWindow* child : window->GetChildren())
        check(child, cut);
}

}  // namespace

std::vector<std::string> cutTexts(wxWindow* top)
{
    std::vector<std::string> cut;
    check(top, cut);
    return cut;
}
