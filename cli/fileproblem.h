#pragma once
// Why a file could not be used, as one line in the interface language: the C library's
// texts are English only and name temporary files the user never asked for.

#include <wx/string.h>

// The reason for an errno value from opening, creating or renaming a file.
wxString fileProblem(int error);
// "<path>: no such file", or that the path is a folder or not a regular file.
wxString notAFileMessage(const wxString& path);
