/*
 * Renders a firmware file's header either as an aligned text table or as JSON members, and a
 * finished job's log as JSON. The text and JSON forms draw on the same header fields and share the
 * hex formatting, so a field added to one usually belongs in the other. The JSON functions append
 * to a writer the caller owns and will finish.
 */
#include "cli/firmwarereport.h"

#include "cli/firmwareprinter.h"
#include "cli/json.h"
#include "firmware/firmwareheader.h"

#include <wx/intl.h>

#include <array>
#include <utility>

wxString hexBytes(const uint8_t* bytes, size_t count)
{
    wxString text;
    for (size_t i = 0; i < count; ++i)
        text << (i ? " " : "") << wxString::Format("%02X", unsigned(bytes[i]));
    return text;
}

wxString headerText(const FirmwareHeader& header, size_t fileLength)
{
    // Rounds up, so a partly filled last page counts: 1000 bytes in pages of 128 give (1000 + 127)
    // / 128 = 8. The page size must not be zero.
    const uint32_t pages = (header.imageSize() + header.pageSize() - 1) / header.pageSize();
    const std::array<std::pair<wxString, wxString>, 7> rows = {{
        {_("Description:"), header.description()},
        {_("Header version:"), wxString::Format("%u", unsigned(header.headerVersion()))},
        {_("Device signature:"), hexBytes(header.deviceSignature(), 3)},
        {_("Image:"), wxString::Format(_("%u bytes from file offset %u"), header.imageSize(),
                                       unsigned(header.imageOffset()))},
        {_("Page size:"), wxString::Format(wxPLURAL("%u bytes, %u page", "%u bytes, %u pages", pages),
                                           unsigned(header.pageSize()), pages)},
        {_("Application CRC:"), hexBytes(header.applicationCRC(), 3)},
        {_("File size:"), wxString::Format(_("%lu bytes"), static_cast<unsigned long>(fileLength))},
    }};
    // Measured on the translated labels, so the columns line up in each language. In English the
    // longest is "Device signature:" with 17 characters, and "Image:" gets 17 + 2 - 6 = 13 spaces.
    size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.length());
    wxString text;
    for (const auto& row : rows)
        text << row.first << wxString(' ', width + 2 - row.first.length()) << row.second << "\n";
    return text;
}

void writeHeaderJson(JsonWriter& out, const FirmwareHeader& header, size_t fileLength)
{
    // The keys stay untranslated because scripts read them. The casts pick the long long overload;
    // an unsigned argument would be ambiguous between it and bool.
    out.beginObject()
        .key("description").value(header.description())
        .key("headerVersion").value(static_cast<long long>(header.headerVersion()))
        .key("deviceSignature").value(hexBytes(header.deviceSignature(), 3))
        .key("imageOffset").value(static_cast<long long>(header.imageOffset()))
        .key("imageSize").value(static_cast<long long>(header.imageSize()))
        .key("pageSize").value(static_cast<long long>(header.pageSize()))
        .key("applicationCRC").value(hexBytes(header.applicationCRC(), 3))
        .key("fileSize").value(static_cast<long long>(fileLength))
        .endObject();
}

void writeLogJson(JsonWriter& out, const FirmwarePrinter& printer)
{
    // Adds members to an object the caller has already opened and must close.
    out.key("log").beginArray();
    for (const wxString& line : printer.lines())
        out.value(line);
    out.endArray().key("status").value(printer.statusText());
}
