#pragma once
// What the system's sha256sum says of a file: the digest the program's own must match, and
// the one a production line pins with --sha256.

#include <wx/string.h>

#include <cstdio>
#include <string>

inline std::string sha256sumOf(const wxString& file)
{
    std::FILE* tool = popen(("sha256sum '" + std::string(file.fn_str()) + "'").c_str(), "r");
    char line[128] = {};
    if (tool && !std::fgets(line, sizeof line, tool))
        line[0] = '\0';
    if (tool)
        pclose(tool);
    return std::string(line).substr(0, 64);
}
