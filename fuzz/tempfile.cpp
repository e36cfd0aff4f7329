/*
 * Keeps one input file in a temporary folder: the first fuzzFilePath() call makes the folder and
 * registers its removal, and writeFuzzFile() overwrites the file.
 */
#include "fuzz/tempfile.h"

#include <wx/filename.h>

#include <cstdlib>
#include <fstream>

namespace {

wxString& folder()
{
    static wxString path;
    return path;
}

void removeFolder()
{
    wxFileName::Rmdir(folder(), wxPATH_RMDIR_RECURSIVE);
}

} // namespace

const wxString& fuzzFilePath()
{
    static const wxString path = [] {
        char pattern[] = "/tmp/varnocfg-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        // This first use constructs folder()'s string before atexit registers removeFolder, so at
        // exit the string outlives the handler that reads it.
        folder() = made;
        std::atexit(removeFolder);
        return folder() + "/input";
    }();
    return path;
}

void writeFuzzFile(const uint8_t* data, size_t size)
{
    std::ofstream out(fuzzFilePath().fn_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
}
