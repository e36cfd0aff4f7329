#pragma once
// update --watch: the station on the command line. The ports of --port (COM numbers), or
// COM1 to COM16, are watched (station/watch.h) until Ctrl-C, SIGTERM or SIGHUP, or until
// --count cards have ended; the screen shows them as watchscreen.h says, and a summary of the
// session per port follows. The exit code is the highest among the cards, 0 when all passed:
// a stop is how a session ends, and only a card it interrupted makes it a failure.

#include <wx/string.h>

#include <cstddef>
#include <string>

struct CliContext;
class FirmwareHeader;

struct WatchRequest
{
    wxString file; // by its full path
    std::string fileSha256;
    const FirmwareHeader* firmware = nullptr;
    bool requireVerified = false;
    size_t count = 0;
};

int runUpdateWatch(const CliContext& context, const WatchRequest& request);
