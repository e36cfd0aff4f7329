#pragma once
// The command line's texts that speak of the system it runs on, so that a technician reads
// about what is in front of him: COM numbers and the Device Manager on Windows; device
// files, the ports folder and signals on Linux. systemtexts_posix.cpp and
// systemtexts_win32.cpp hold each system's.

#include <wx/string.h>

// The help's paragraph on how port numbers reach devices, translated.
wxString portNumbersHelp();

// What exit codes 143 and 129 mean here (untranslated; looked up when printed).
extern const char terminatedMeaning[];
extern const char hungUpMeaning[];

// update --port given a device that is none of the COM ports, translated.
wxString notAComPortDevice(const wxString& device);
