#pragma once
// What the two readers of "write --from" (the card's object and the cards' document around
// it) share: where a token of the text ends, and how a refusal names its place.

#include <wx/string.h>

#include <cstddef>
#include <string>

inline constexpr const char* kJsonSpace = " \t\r\n";

// The start of the next token from `from`, past spaces and the ":" or "," between tokens;
// npos at the end of the text.
size_t nextJsonToken(const std::string& text, size_t from);

// The end of the string token that begins at `at`, which the library has read whole.
size_t jsonStringEnd(const std::string& text, size_t at);

// "line L, column C: message", counted as an editor counts (a character of UTF-8 is one
// column).
wxString placedMessage(const std::string& text, size_t at, const wxString& message);

// The refusals both readers give.
wxString cutShortMessage();
wxString appearsTwiceMessage(const std::string& member);
wxString expectedJsonHint();
