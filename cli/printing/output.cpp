#include "cli/printing/output.h"

#include "cli/printing/cardlines.h"
#include "cli/printing/console.h"
#include "cli/interrupt.h"

void printText(const wxString& text)
{
    if (CardLines* card = currentCardLines()) {
        card->print(text);
        return;
    }
    // Flushed at once, so that what was done is out before an interrupt ends the run. Once
    // a pipe's reader has gone every write fails: the run ends in order instead of being
    // killed by SIGPIPE in the middle of an exchange.
    if (!writeText(stdout, text))
        outputBroken();
}

void reportError(const wxString& message)
{
    if (CardLines* card = currentCardLines()) {
        card->error(message);
        return;
    }
    writeText(stderr, "varnocfg-cli: " + message + "\n");
}
