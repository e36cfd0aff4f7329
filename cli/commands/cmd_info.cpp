// varnocfg-cli info: a firmware file's checks, as the window's log shows them, and its header.
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/commands/firmwarefilename.h"
#include "cli/printing/firmwareprinter.h"
#include "cli/printing/firmwarereport.h"
#include "cli/help.h"
#include "json/json.h"
#include "cli/printing/output.h"
#include "cli/tracefile.h"
#include "firmware/firmwareloader.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

int runInfo(CliContext& context, const std::vector<wxString>& arguments)
{
    if (arguments.size() != 1 || arguments[0].StartsWith("-")) {
        reportError(_("info: give one firmware file.") + " " + helpHint());
        return exitUsage;
    }
    // The log names the file by its full path, as the window does.
    const wxString path = wxFileName(arguments[0]).GetAbsolutePath();
    const bool json = context.options.json;
    if (const int traced = startTrace(context, {path}); traced != exitSuccess)
        return traced;

    FirmwarePrinter printer(json ? FirmwarePrinter::Mode::Silent : FirmwarePrinter::Mode::Lines);
    std::ifstream stream;
    std::vector<uint8_t> image;
    std::optional<FirmwareHeader> header;
    FirmwareLoadResult result;
    {
        // The log lines say everything the library's reports would repeat.
        wxLogNull quiet;
        result = loadFirmwareFile(path, stream, image, header, printer);
    }
    printer.finish();
    const bool loaded = result == FirmwareLoadResult::Loaded;

    if (json) {
        Json report;
        report["file"] = path;
        report["loaded"] = loaded;
        addLogJson(report, printer);
        report["header"] = loaded ? headerJson(*header, image.size()) : Json();
        printText(jsonText(report));
    } else if (loaded) {
        printText("\n" + headerText(*header, image.size()));
    }

    if (result == FirmwareLoadResult::NoFile)
        reportError(notAFileMessage(path));
    return loaded ? exitSuccess : exitFile;
}
