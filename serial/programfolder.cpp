/*
 * Keeps one folder path for the whole program, empty until setProgramFolder is called.
 */
#include "serial/portnames.h"

namespace {

wxString& storedProgramFolder()
{
    static wxString folder;
    return folder;
}

} // namespace

void setProgramFolder(const wxString& folder)
{
    storedProgramFolder() = folder;
}

const wxString& programFolder()
{
    return storedProgramFolder();
}
