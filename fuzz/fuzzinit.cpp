// Shared start-up of every fuzz target: wxBase initialised once per process, as the
// programs do it, and the library's log silenced: every hostile input would otherwise
// print the error reports that a technician is meant to see.
#include <wx/init.h>
#include <wx/log.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxInitialize();
    wxLog::EnableLogging(false);
    return 0;
}
