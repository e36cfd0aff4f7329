#pragma once
// Standard output and error as UTF-8 text, whatever the locale: JSON must be UTF-8, and
// terminals are. In a card's job while several cards run, both go to the card's lines
// (cardlines.h).

#include <wx/string.h>

void printText(const wxString& text);
// "varnocfg-cli: <message>" on standard error.
void reportError(const wxString& message);
