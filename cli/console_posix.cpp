/*
 * Sends text as UTF-8 and flushes it so it appears at once.
 */
#include "cli/console.h"

#include <unistd.h>

bool writeText(std::FILE* stream, const wxString& text)
{
    return std::fputs(text.utf8_str(), stream) >= 0 && std::fflush(stream) == 0;
}

bool outputIsTerminal()
{
    return isatty(STDOUT_FILENO);
}
