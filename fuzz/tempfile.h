#pragma once
// One file per fuzzing process for the readers that take a path: each input is written
// to it in full before the reader opens it.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// The same path for the whole run, in a private folder removed at exit.
const wxString& fuzzFilePath();
void writeFuzzFile(const uint8_t* data, size_t size);
