#include "cli/output.h"

#include "cli/cardoutput.h"

#include <cstdio>

void printText(const wxString& text)
{
    if (CardOutput* card = currentCardOutput()) {
        card->print(text);
        return;
    }
    std::fputs(text.utf8_str(), stdout);
}

void reportError(const wxString& message)
{
    if (CardOutput* card = currentCardOutput()) {
        card->error(message);
        return;
    }
    std::fprintf(stderr, "varnocfg-cli: %s\n", static_cast<const char*>(message.utf8_str()));
}
