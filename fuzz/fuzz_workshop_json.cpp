// What "write --from" reads: the card's data as "read --json" prints it, and anything else
// a file or a pipe may hold.
#include "cli/workshopjson.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorkshopValues values;
    wxString error;
    const bool read = readWorkshopJson(std::string(reinterpret_cast<const char*>(data), size), values, error);
    // A refusal says why and sets nothing; an accepted object names at least one field.
    const bool anySet = std::any_of(values.begin(), values.end(), [](const auto& value) { return value.has_value(); });
    if (read ? !error.empty() || !anySet : error.empty() || anySet)
        std::abort();
    return 0;
}
