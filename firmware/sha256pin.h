#pragma once
// update --sha256: a production line pins the one firmware file it means to program, so that
// a file swapped on the share (a newer build, the wrong model's) is refused before a card is
// touched. The run and a watch check the file they loaded with the same call.

#include <wx/string.h>

#include <string>

// Whether text is a SHA-256 as it may be pinned: 64 hex digits, either case.
bool isSha256Text(const wxString& text);

// Whether the file whose SHA-256 is `digest` (lower-case hex) is the pinned one; false with
// one line naming the file and both digests.
bool matchesPinnedSha256(const wxString& path, const std::string& digest, const wxString& pinned,
                         wxString& problem);
