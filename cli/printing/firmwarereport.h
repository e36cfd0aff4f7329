#pragma once
// How the command line shows a firmware file's header and the log of a firmware job.

#include "json/json.h"

#include <wx/string.h>

#include <cstddef>

class FirmwareHeader;
class FirmwarePrinter;

// One field a line, labels aligned.
wxString headerText(const FirmwareHeader& header, size_t fileLength);
// The "header" object.
Json headerJson(const FirmwareHeader& header, size_t fileLength);
// Adds the "log" and "status" members.
void addLogJson(Json& object, const FirmwarePrinter& printer);
