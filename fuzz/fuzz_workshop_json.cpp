// What "write --from" reads: the card's data as "read --json" prints it, and anything else
// a file or a pipe may hold.
#include "json/json.h"
#include "cli/workshopjson/workshopjson.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WorkshopValues values;
    wxString error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool read = readWorkshopJson(text, values, error);
    // A refusal says why and sets nothing; an accepted object names at least one field and
    // is JSON that the library reads too.
    const bool anySet = std::any_of(values.begin(), values.end(), [](const auto& value) { return value.has_value(); });
    if (read ? !error.empty() || !anySet || !Json::accept(text) : error.empty() || anySet)
        std::abort();
    return 0;
}
