#pragma once
// How the command line shows a firmware file's header and the log of a firmware job.

#include <wx/string.h>

#include <cstddef>

class FirmwareHeader;
class FirmwarePrinter;
class JsonWriter;

// One field a line, labels aligned.
wxString headerText(const FirmwareHeader& header, size_t fileLength);
// A "header" object's members; the writer stands where the object's value goes.
void writeHeaderJson(JsonWriter& out, const FirmwareHeader& header, size_t fileLength);
// The "log" and "status" members.
void writeLogJson(JsonWriter& out, const FirmwarePrinter& printer);
// Three bytes as "1E 97 05".
wxString hexBytes(const uint8_t* bytes, size_t count);
