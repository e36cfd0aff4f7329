#pragma once
// Why a file could not be used, as one line in the interface language: the C library's
// texts are English only and name temporary files the user never asked for.

#include <wx/string.h>

// The reason for an errno value from opening, creating or renaming a file.
wxString fileProblem(int error);
