#pragma once
// The settings file (its path: installation.h). Every access opens its own object through
// openSettingsFile and deletes it afterwards; nothing keeps the file open between
// accesses, so another instance or an editor sees each write as soon as it is done.

#include <wx/string.h>

#include <cstddef>

class wxFileConfig;

// Far above any real settings file: a larger one is not read.
constexpr size_t maximumSettingsFileSize = 1024 * 1024;

// A new configuration object on the given local file; the caller owns and deletes it.
// Environment-variable references in text values are expanded on reading (the
// library's default, kept on purpose: templates may name $HOME and the like). A file
// above maximumSettingsFileSize is neither read nor written: the object holds the
// defaults only, and a warning says so once. The library's reports of lines it cannot read
// are said once for each kind of fault, with a count (settingsfaults.h).
wxFileConfig* openSettingsFile(const wxString& settingsPath);

// Whether this user may write the settings file (or create it in its folder); an
// oversized file counts as not writable.
bool settingsFileWritable(const wxString& settingsPath);

// A file that a setting names (such as [Records] File=): a relative name is taken from the
// settings file's folder, where the station's administrator wrote it, not from whatever
// folder the program was started in; an absolute name stays as it is.
wxString settingsFilePath(const wxString& settingsPath, const wxString& value);
