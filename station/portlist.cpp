/*
 * Turns the text of a port option into PortChoice entries and finds ports named twice.
 * parsePortList splits at commas, takes a part with a slash as a path and expands the rest as
 * numbers or ranges. The two checks work on the finished list: eachPortOnce compares what was
 * written, eachDeviceOnce what the names resolve to.
 */
#include "station/portlist.h"

#include "serial/devicefiles.h"

#include <wx/intl.h>
#include <wx/tokenzr.h>

namespace {

bool portNumber(const wxString& text, unsigned long& number)
{
    // N, COMN, or Windows' own name for it, \\.\COMN.
    wxString digits = text;
    digits.StartsWith("\\\\.\\", &digits);
    if (digits.Upper().StartsWith("COM"))
        digits = digits.Mid(3);
    // Zero is refused because PortChoice uses it to mean a path, and 255 is the most its uint8_t
    // holds. A bare "COM" leaves no digits and fails here too.
    return digits.ToULong(&number) && number >= 1 && number <= 255;
}

wxString badPort(const wxString& text)
{
    return wxString::Format(_("--port takes COM numbers from 1 to 255, ranges such as 7-9 and device paths, "
                              "separated by commas, not \"%s\"."),
                            text);
}

} // namespace

bool parsePortList(const wxString& text, std::vector<PortChoice>& ports, wxString& error)
{
    // An empty value is most often a script's unset variable: taken as no port at all, it
    // would have the update scan every port and program whichever card answers first.
    if (wxString(text).Strip(wxString::both).empty()) {
        error = _("--port is empty: give a COM number, a range or a device path.");
        return false;
    }
    // A path may hold a dash, never a comma worth splitting on: a part with a slash is a path.
    wxStringTokenizer parts(text, ",", wxTOKEN_RET_EMPTY_ALL);
    while (parts.HasMoreTokens()) {
        const wxString part = parts.GetNextToken().Strip(wxString::both);
        PortChoice port;
        // wxTOKEN_RET_EMPTY_ALL hands back empty items as well, so "3,,5" and a trailing comma are
        // refused here.
        if (part.empty()) {
            error = wxString::Format(_("--port \"%s\" holds an empty item: each port between commas must be named."),
                                     text);
            return false;
        }
        if (part.Contains("/")) {
            port.path = part;
            ports.push_back(port);
            continue;
        }
        unsigned long first = 0;
        unsigned long last = 0;
        const wxString from = part.BeforeFirst('-');
        const wxString to = part.Contains("-") ? part.AfterFirst('-') : from;
        // "7-9" gives 7 and 9, a plain "5" gives 5 twice; "9-7" is refused, and so is "1-2-3",
        // whose second half "2-3" is no number.
        if (!portNumber(from, first) || !portNumber(to, last) || last < first) {
            error = badPort(part);
            return false;
        }
        // The counter is wider than uint8_t: with last at 255 a uint8_t would wrap to 0 and the
        // loop would never end.
        for (unsigned long n = first; n <= last; ++n) {
            port.number = static_cast<uint8_t>(n);
            ports.push_back(port);
        }
    }
    return true;
}

bool eachPortOnce(const std::vector<PortChoice>& ports, wxString& error)
{
    for (size_t a = 0; a < ports.size(); ++a) {
        for (size_t b = a + 1; b < ports.size(); ++b) {
            if (ports[a].number == ports[b].number && ports[a].path == ports[b].path) {
                error = wxString::Format(_("--port names %s more than once."), ports[a].name());
                return false;
            }
        }
    }
    return true;
}

bool eachDeviceOnce(const std::vector<PortChoice>& ports, const PortNames& names, wxString& error)
{
    // Runs parallel to ports, so one index means the same port in both when the message names
    // them.
    std::vector<wxString> devices;
    for (const PortChoice& port : ports) {
        const wxString resolved = resolvedDevicePath(port.device(names));
        devices.push_back(resolved.empty() ? port.name() : resolved);
    }
    for (size_t a = 0; a < ports.size(); ++a) {
        for (size_t b = a + 1; b < ports.size(); ++b) {
            if (devices[a] == devices[b]) {
                error = wxString::Format(_("--port names the device %s more than once: as %s and as %s."),
                                         devices[a], ports[a].name(), ports[b].name());
                return false;
            }
        }
    }
    return true;
}
