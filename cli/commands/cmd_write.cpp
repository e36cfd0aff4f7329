// varnocfg-cli write: the named workshop fields onto the card, as the window's "Write to
// board" writes them, from FIELD=VALUE arguments or from what "read --json" printed.
#include "card/cardprotocol.h"
#include "card/cardtext.h"
#include "card/replybyte.h"
#include "card/workshopdata.h"
#include "card/workshoptexts.h"
#include "cli/printing/cardlines.h"
#include "cli/commands/cardport.h"
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/workshopjson/fieldassignment.h"
#include "cli/help.h"
#include "cli/interrupt.h"
#include "cli/printing/interruptreport.h"
#include "json/json.h"
#include "cli/printing/output.h"
#include "cli/printing/terminaltext.h"
#include "cli/tracefile.h"
#include "cli/workshopjson/workshopjson.h"
#include "serial/platformport.h"
#include "station/cardoutcome.h"

#include <wx/intl.h>
#include <wx/wxcrt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A card's data is well under a kilobyte; anything near this is not one.
constexpr size_t kLargestDataFile = 64 * 1024;

struct WriteRequest
{
    WorkshopValues values;
    wxString fromFile;
    bool verify = false;
};

struct Difference
{
    size_t index;
    wxString written;
    wxString held;
};

bool parseArguments(const std::vector<wxString>& arguments, WriteRequest& request, wxString& error)
{
    for (size_t at = 0; at < arguments.size(); ++at) {
        const wxString& argument = arguments[at];
        wxString value;
        if (argument == "--verify") {
            request.verify = true;
        } else if (argument == "--from" || argument.StartsWith("--from=", &value)) {
            if (argument == "--from" && ++at < arguments.size())
                value = arguments[at];
            if (value.empty()) {
                error = _("--from needs a file, or - for standard input.");
                return false;
            }
            request.fromFile = value;
        } else if (argument.StartsWith("-")) {
            error = wxString::Format(_("write: unknown argument \"%s\"."), argument);
            return false;
        } else if (!parseFieldAssignment(argument, request.values, error)) {
            return false;
        }
    }
    return true;
}

bool readAll(std::FILE* file, std::string& text, wxString& problem)
{
    char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, count);
        if (text.size() > kLargestDataFile) {
            problem = wxString::Format(_("larger than %zu KiB: not a card's data"), kLargestDataFile / 1024);
            return false;
        }
    }
    if (std::ferror(file)) {
        problem = wxString(std::strerror(errno));
        return false;
    }
    return true;
}

// "-" is standard input, so that "read --json | write --from -" copies a card.
bool readDataFile(const wxString& path, std::string& text, wxString& problem)
{
    if (path == "-")
        return readAll(stdin, text, problem);
    std::FILE* file = wxFopen(path, "rb");
    if (!file) {
        problem = wxString(std::strerror(errno));
        return false;
    }
    const bool read = readAll(file, text, problem);
    std::fclose(file);
    return read;
}

wxString fileName(const wxString& path)
{
    return path == "-" ? _("standard input") : path;
}

// The file's fields under the arguments': a FIELD=VALUE on the command line wins. A cards'
// document gives the fields of the card read on this port, or of its only card when the
// write goes to one port. exitSuccess, or the exit code with the problem: a port the
// document has no card for is a usage error, a file that cannot be read or is no card's
// data a file error.
int loadFromFile(const std::string& text, const wxString& path, const PortChoice& port, const wxString& device,
                 bool orOnly, WorkshopValues& values, wxString& problem)
{
    WorkshopValues fromFile;
    std::string card = text;
    switch (pickCard(text, port.name(), device, orOnly, card, problem)) {
    case CardPick::NoSuchCard:
        problem = fileName(path) + ": " + problem + ". " + helpHint();
        return exitUsage;
    case CardPick::NoData:
        problem = fileName(path) + ": " + problem;
        return exitFile;
    case CardPick::Picked:
    case CardPick::NotCards:
        break;
    }
    if (!readWorkshopJson(card, fromFile, problem)) {
        problem = fileName(path) + ": " + problem;
        return exitFile;
    }
    for (size_t i = 0; i < kWorkshopFieldCount; ++i)
        if (!values[i])
            values[i] = fromFile[i];
    return exitSuccess;
}

// Characters the card cannot hold would reach it as '?' and read back as what was sent:
// refused, every one named, before anything is sent.
bool cardHoldsValues(const WorkshopValues& values, wxString& error)
{
    for (size_t i = 0; i < kWorkshopFieldCount; ++i) {
        if (!values[i])
            continue;
        const std::vector<wxString> refused = charactersCardCannotHold(*values[i]);
        if (refused.empty())
            continue;
        wxString named;
        for (const wxString& character : refused)
            named << (named.empty() ? "" : " ") << "\"" << visibleText(character) << "\"";
        error = wxString::Format(_("write: the card cannot hold these characters of %s: %s."),
                                 workshopFieldName(i), named);
        return false;
    }
    return true;
}

// The values of a parsed request for the card on `port`, its --from file's text already
// read; exitSuccess, or the exit code with the problem.
int prepareValues(const CliContext& context, const PortChoice& port, bool orOnly, const std::string& fromText,
                  WriteRequest& request, wxString& problem)
{
    if (!request.fromFile.empty()) {
        const int loaded = loadFromFile(fromText, request.fromFile, port,
                                        port.device(context.installation.portNames()), orOnly, request.values,
                                        problem);
        if (loaded != exitSuccess)
            return loaded;
    }
    if (std::none_of(request.values.begin(), request.values.end(), [](const auto& value) { return value.has_value(); }))
        problem = _("write: give FIELD=VALUE for each field to write, or --from FILE.");
    else if (cardHoldsValues(request.values, problem))
        return exitSuccess;
    problem << " " << helpHint();
    return exitUsage;
}

// The request of the arguments: exitSuccess, or the exit code with the problem.
int parseRequest(const std::vector<wxString>& arguments, bool alone, WriteRequest& request, wxString& problem)
{
    if (!parseArguments(arguments, request, problem)) {
        problem << " " << helpHint();
        return exitUsage;
    }
    if (request.fromFile == "-" && !alone) {
        problem = _("write: with several ports, standard input cannot be read for each card; give --from a file.")
                  + " " + helpHint();
        return exitUsage;
    }
    return exitSuccess;
}

// The text of the request's --from file, empty without one; exitSuccess, or exitFile with
// the problem.
int readFromFile(const WriteRequest& request, std::string& text, wxString& problem)
{
    if (request.fromFile.empty() || readDataFile(request.fromFile, text, problem))
        return exitSuccess;
    problem = fileName(request.fromFile) + ": " + problem;
    return exitFile;
}

// The request of the arguments, checked for the card on `port` with its --from file read;
// exitSuccess, or the exit code with the problem.
int prepareRequest(const CliContext& context, const std::vector<wxString>& arguments, const PortChoice& port,
                   bool alone, WriteRequest& request, wxString& problem)
{
    std::string text;
    if (const int parsed = parseRequest(arguments, alone, request, problem); parsed != exitSuccess)
        return parsed;
    if (const int read = readFromFile(request, text, problem); read != exitSuccess)
        return read;
    return prepareValues(context, port, alone, text, request, problem);
}

// Reads each written field back; false when the card does not answer.
bool readBack(SerialPort& port, const WorkshopValues& values, std::vector<Difference>& differences)
{
    for (size_t i = 0; i < kWorkshopFieldCount; ++i) {
        if (!values[i])
            continue;
        if (interrupted())
            return false;
        wxString held;
        if (!readCardField(port, workshopFieldCode(i), held, kFieldReadTimeout, kFieldReadTries))
            return false;
        // Compared as the wire carries them: "è" typed as a letter and an accent went out as
        // the one byte the card reads back as "è".
        if (valueToWire(held) != valueToWire(*values[i]))
            differences.push_back({i, *values[i], held});
    }
    return true;
}

// The names of the given fields before `end`, in card order.
std::vector<wxString> fieldsBefore(const WorkshopValues& values, size_t end)
{
    std::vector<wxString> names;
    for (size_t i = 0; i < end; ++i)
        if (values[i])
            names.push_back(workshopFieldName(i));
    return names;
}

void printJson(const WorkshopValues& values, size_t written, const std::vector<Difference>* differences)
{
    Json json;
    json["written"] = fieldsBefore(values, written);
    if (written < kWorkshopFieldCount)
        json[interrupted() ? "notSent" : "notAcknowledged"] = workshopFieldName(written);
    if (differences) {
        Json listed = Json::array();
        for (const Difference& difference : *differences)
            listed.push_back({{"field", workshopFieldName(difference.index)},
                              {"written", difference.written},
                              {"card", difference.held}});
        json["differences"] = std::move(listed);
    }
    printText(jsonText(json));
}

wxString interruptedWriteReport(const WorkshopValues& values, size_t firstNotSent)
{
    wxString written;
    for (const wxString& name : fieldsBefore(values, firstNotSent))
        written << (written.empty() ? "" : ", ") << name;
    if (written.empty())
        return wxString::Format(_("no field was written; %s and the fields after it were not sent."),
                                workshopFieldName(firstNotSent));
    return wxString::Format(_("written to the card: %s; %s and the fields after it were not sent."), written,
                            workshopFieldName(firstNotSent));
}

wxString differenceReport(const std::vector<Difference>& differences)
{
    wxString text = _("Verification failed: the card does not hold what was written.");
    for (const Difference& difference : differences)
        text << "\n" << wxString::Format(_("%s: written \"%s\", the card holds \"%s\""),
                                         workshopFieldName(difference.index), visibleText(difference.written),
                                         visibleText(difference.held));
    return text;
}

} // namespace

int checkWriteCards(const CliContext& context, std::vector<wxString>& files, wxString& problem)
{
    const std::vector<PortChoice>& ports = context.options.ports;
    const bool alone = ports.size() < 2;
    WriteRequest parsed;
    if (const int checked = parseRequest(context.options.arguments, alone, parsed, problem); checked != exitSuccess)
        return checked;
    files = {parsed.fromFile};
    // Standard input can be read once only: by the one card's job, which checks it then.
    if (parsed.fromFile == "-")
        return exitSuccess;
    std::string text;
    if (const int read = readFromFile(parsed, text, problem); read != exitSuccess)
        return read;
    for (const PortChoice& port : alone ? std::vector<PortChoice>{cardPortChoice(context)} : ports) {
        WriteRequest request = parsed;
        if (const int prepared = prepareValues(context, port, alone, text, request, problem); prepared != exitSuccess)
            return prepared;
    }
    return exitSuccess;
}

int runWrite(CliContext& context, const std::vector<wxString>& arguments)
{
    // Everything is checked before the port is opened: a mistake never leaves half a card written.
    const CardLines* lines = currentCardLines();
    const bool alone = !lines || lines->alone();
    WriteRequest request;
    wxString error;
    if (const int prepared = prepareRequest(context, arguments, cardPortChoice(context), alone, request, error);
        prepared != exitSuccess) {
        reportError(error);
        return prepared;
    }
    if (const int traced = startTrace(context, {request.fromFile}); traced != exitSuccess)
        return traced;

    PlatformPort port(nullptr, context.installation.portNames());
    if (const int opened = openCardPort(context, port); opened != exitSuccess)
        return opened;

    const bool json = context.options.json;
    size_t failedAt = kWorkshopFieldCount;
    std::optional<uint8_t> refused;
    if (!writeWorkshopFields(port, request.values, failedAt, &interruption(), &refused)) {
        if (json)
            printJson(request.values, failedAt, nullptr);
        if (interrupted()) {
            reportInterruption(interruptedWriteReport(request.values, failedAt));
            return exitCommunication;
        }
        // A card that answered at all is powered and connected: it refused the value.
        if (refused)
            reportError(wxString::Format(_("The card refused %s (it answered %s): the fields before it are on the "
                                           "card, the rest were not sent."),
                                         workshopFieldName(failedAt), replyByteText(*refused)));
        else
            reportError(writeFailedMessage() + "\n"
                        + wxString::Format(_("%s was not acknowledged: the fields before it are on the card, "
                                             "the rest were not sent."),
                                           workshopFieldName(failedAt)));
        return exitCommunication;
    }

    std::vector<Difference> differences;
    if (request.verify && !readBack(port, request.values, differences)) {
        if (interrupted()) {
            reportInterruption(_("every field was written; the read-back was not finished."));
            return exitCommunication;
        }
        reportError(readFailedMessage());
        return exitCommunication;
    }
    if (json)
        printJson(request.values, kWorkshopFieldCount, request.verify ? &differences : nullptr);
    else
        printText(writeSucceededMessage() + "\n");
    if (context.outcome && request.verify)
        context.outcome->verified = differences.empty();
    if (!differences.empty()) {
        reportError(differenceReport(differences));
        return exitVerification;
    }
    if (request.verify && !json)
        printText(_("Read back: the card holds what was written.") + "\n");
    return exitSuccess;
}
