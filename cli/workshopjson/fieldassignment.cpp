#include "cli/workshopjson/fieldassignment.h"

#include "card/cardtext.h"

#include <wx/intl.h>

bool parseFieldAssignment(const wxString& argument, WorkshopValues& values, wxString& error)
{
    const int equals = argument.Find('=');
    if (equals == wxNOT_FOUND) {
        error = wxString::Format(_("\"%s\" is not FIELD=VALUE."), argument);
        return false;
    }
    const wxString name = argument.Left(static_cast<size_t>(equals));
    // Counted as the card keeps it: "è" typed as a letter and an accent is one character.
    const wxString value = composedText(argument.Mid(static_cast<size_t>(equals) + 1));
    const std::optional<size_t> index = workshopFieldIndex(std::string(name.utf8_str()));
    if (!index) {
        error = wxString::Format(_("Unknown field \"%s\": use name, address1 to address5, internet1 or internet2."),
                                 name);
        return false;
    }
    if (value.length() > kWorkshopFieldLength) {
        error = wxString::Format(_("The value for %s has %zu characters; the card keeps at most %zu."), name,
                                 value.length(), kWorkshopFieldLength);
        return false;
    }
    values[*index] = value;
    return true;
}
