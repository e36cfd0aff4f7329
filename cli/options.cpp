#include "cli/options.h"

#include "station/portlist.h"

#include <wx/intl.h>

#include <iterator>

namespace {

// "--name value" or "--name=value"; advances past what it used.
bool optionValue(const std::vector<wxString>& words, size_t& at, const wxString& name,
                 wxString& value, wxString& error)
{
    const wxString& word = words[at];
    // On a match StartsWith puts the rest of the word in value. "--port=COM3" gives "COM3" and
    // uses one word; "--port COM3" moves at on to the second.
    if (word.StartsWith(name + "=", &value))
        return true;
    if (at + 1 >= words.size()) {
        error = wxString::Format(_("%s needs a value."), name);
        return false;
    }
    value = words[++at];
    return true;
}

bool isOption(const wxString& word, const wxString& name)
{
    // The "=" is part of the test, so that a longer name such as "--portable" is not taken for
    // "--port".
    return word == name || word.StartsWith(name + "=");
}

// An option that holds one value: given twice, one of the two would silently be lost, and a
// line's script that names two record files or two stations is wrong either way.
bool singleValue(const std::vector<wxString>& words, size_t& at, const wxString& name, wxString& value,
                 bool& seen, wxString& error)
{
    if (seen) {
        error = wxString::Format(_("%s is given more than once."), name);
        return false;
    }
    seen = true;
    return optionValue(words, at, name, value, error);
}

// The options that hold one text each, and where it goes.
struct TextOption
{
    const char* name;
    wxString GlobalOptions::*value;
};

constexpr TextOption textOptions[] = {{"--trace", &GlobalOptions::traceFile},
                                      {"--record", &GlobalOptions::recordFile},
                                      {"--station", &GlobalOptions::station},
                                      {"--operator", &GlobalOptions::operatorName},
                                      {"--order", &GlobalOptions::order}};

const TextOption* textOptionOf(const wxString& word)
{
    for (const TextOption& option : textOptions) {
        if (isOption(word, option.name))
            return &option;
    }
    return nullptr;
}

} // namespace

bool parseCommandLine(const std::vector<wxString>& words, GlobalOptions& options, wxString& error)
{
    bool optionsEnded = false;
    bool textsSeen[std::size(textOptions)] = {};
    for (size_t at = 0; at < words.size(); ++at) {
        const wxString& word = words[at];
        wxString value;
        if (optionsEnded) {
            options.arguments.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (isOption(word, "--port")) {
            if (!optionValue(words, at, "--port", value, error) || !parsePortList(value, options.ports, error))
                return false;
        } else if (const TextOption* text = textOptionOf(word)) {
            if (!singleValue(words, at, text->name, value, textsSeen[text - std::begin(textOptions)], error))
                return false;
            options.*(text->value) = value;
        } else if (word == "--json") {
            options.json = true;
        } else if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (options.command.empty() && !word.StartsWith("-")) {
            options.command = word;
        } else if (options.command.empty()) {
            error = wxString::Format(_("Unknown option \"%s\"."), word);
            return false;
        } else {
            options.arguments.push_back(word);
        }
    }
    if (options.ports.size() == 1)
        options.port = options.ports.front();
    return eachPortOnce(options.ports, error);
}

