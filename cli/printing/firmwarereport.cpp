/*
 * Turns a firmware header into an aligned text table or a JSON object, and copies a printer's log
 * and status into a JSON object. The table is for reading, so its labels are translated and the
 * description passes through visibleText. The JSON keeps fixed English keys, plain numbers and the
 * description as the header gives it.
 */
#include "cli/printing/firmwarereport.h"

#include "cli/printing/firmwareprinter.h"
#include "cli/printing/terminaltext.h"
#include "firmware/firmwareheader.h"
#include "firmware/hexbytes.h"

#include <wx/intl.h>

#include <array>
#include <utility>

wxString headerText(const FirmwareHeader& header, size_t fileLength)
{
    // Rounds up, so that a partly filled last page counts: 300 bytes in pages of 128 give (300 +
    // 127) / 128 = 3. The page size must not be 0 here.
    const uint32_t pages = (header.imageSize() + header.pageSize() - 1) / header.pageSize();
    const std::array<std::pair<wxString, wxString>, 7> rows = {{
        {_("Description:"), visibleText(header.description())},
        {_("Header version:"), wxString::Format("%u", unsigned(header.headerVersion()))},
        {_("Device signature:"), hexBytes(header.deviceSignature(), 3)},
        {_("Image:"), wxString::Format(_("%u bytes from file offset %u"), header.imageSize(),
                                       unsigned(header.imageOffset()))},
        {_("Page size:"), wxString::Format(wxPLURAL("%u bytes, %u page", "%u bytes, %u pages", pages),
                                           unsigned(header.pageSize()), pages)},
        {_("Application CRC:"), hexBytes(header.applicationCRC(), 3)},
        {_("File size:"), wxString::Format(_("%lu bytes"), static_cast<unsigned long>(fileLength))},
    }};
    // Measured on the translated labels, so the values line up in any language, two spaces after
    // the longest label.
    size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.length());
    wxString text;
    for (const auto& row : rows)
        text << row.first << wxString(' ', width + 2 - row.first.length()) << row.second << "\n";
    return text;
}

Json headerJson(const FirmwareHeader& header, size_t fileLength)
{
    Json json;
    json["description"] = header.description();
    json["headerVersion"] = header.headerVersion();
    json["deviceSignature"] = hexBytes(header.deviceSignature(), 3);
    json["imageOffset"] = header.imageOffset();
    json["imageSize"] = header.imageSize();
    json["pageSize"] = header.pageSize();
    json["applicationCRC"] = hexBytes(header.applicationCRC(), 3);
    json["fileSize"] = fileLength;
    return json;
}

void addLogJson(Json& object, const FirmwarePrinter& printer)
{
    object["log"] = printer.lines();
    object["status"] = printer.statusText();
}
