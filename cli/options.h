#pragma once
// The global options, accepted before or after the command's name; everything else after
// the command belongs to the command.

#include "station/portchoice.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>


struct GlobalOptions
{
    // Every port of the --port options, in their order; `port` is the one when only one
    // was given, and then the command runs as on a single card.
    std::vector<PortChoice> ports;
    PortChoice port;
    wxString traceFile;
    // --record FILE and --station NAME (runrecord.h).
    wxString recordFile;
    wxString station;
    // --operator NAME and --order ID: who ran the line and its work order, in every record.
    wxString operatorName;
    wxString order;
    bool json = false;
    bool help = false;
    bool version = false;
    wxString command;
    std::vector<wxString> arguments;
};

// False with a message for the user when the command line cannot be understood.
bool parseCommandLine(const std::vector<wxString>& words, GlobalOptions& options, wxString& error);

// The program's arguments as text, without the program's name. On POSIX systems file
// names are bytes; they are taken as UTF-8 where they are valid UTF-8 and in the locale's
// encoding otherwise. False with a message for the user when an argument is neither.
// Windows hands the program its arguments as text (argc and argv go unused there).
bool argumentWords(int argc, char** argv, std::vector<wxString>& words, wxString& error);
