#include "cli/printing/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool writeText(std::FILE* stream, const wxString& text)
{
    return std::fputs(text.utf8_str(), stream) >= 0 && std::fflush(stream) == 0;
}

bool outputIsTerminal()
{
    return isatty(STDOUT_FILENO);
}

bool outputIsConsole()
{
    return outputIsTerminal();
}

// Asked afresh each time: the window of a terminal can be resized while an update runs.
int outputColumns()
{
    winsize size{};
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}
