#include "cli/output.h"

#include <cstdio>

void printText(const wxString& text)
{
    std::fputs(text.utf8_str(), stdout);
}

void reportError(const wxString& message)
{
    std::fprintf(stderr, "varnocfg-cli: %s\n", static_cast<const char*>(message.utf8_str()));
}
