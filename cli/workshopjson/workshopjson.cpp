#include "cli/workshopjson/workshopjson.h"

#include "json/json.h"

#include <utility>

wxString workshopJson(const wxString& model, const wxString& serial, const WorkshopFields& fields)
{
    Json named;
    for (size_t i = 0; i < kWorkshopFieldCount; ++i)
        named[workshopFieldName(i)] = fields[i];
    Json json;
    json["model"] = model;
    json["serial"] = serial;
    json["fields"] = std::move(named);
    return jsonText(json);
}
