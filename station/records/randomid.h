#pragma once
// The identifiers of records and runs: 128 random bits written as a UUID of version 4
// ("3f1c0a52-9e1b-4c7d-a2f0-5b8e6d4c1a90"), so that records from many stations and runs
// can be merged into one table and still told apart.

#include <wx/string.h>

// From the system's random source (std::random_device reads it on glibc and on MinGW);
// safe to call from several threads at once.
wxString randomUuid();
