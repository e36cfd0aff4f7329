#include "cli/manycards.h"

#include "cli/cardoutput.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exitcodes.h"
#include "cli/json.h"
#include "cli/output.h"

#include <wx/intl.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

struct Card
{
    std::unique_ptr<CardOutput> output;
    int exitCode = exitSuccess;
};

void printSummary(const std::vector<Card>& cards)
{
    size_t width = 0;
    for (const Card& card : cards)
        width = std::max(width, card.output->port().length());
    wxString text = "\n" + _("Summary:") + "\n";
    for (const Card& card : cards) {
        const wxString& port = card.output->port();
        text << "  " << port << wxString(' ', width + 2 - port.length());
        if (card.exitCode == exitSuccess)
            text << _("OK") << "\n";
        else
            text << wxString::Format(_("FAILED (exit code %d): %s"), card.exitCode, card.output->problem()) << "\n";
    }
    printText(text);
}

void printJson(const std::vector<Card>& cards)
{
    Json listed = Json::array();
    for (const Card& card : cards) {
        Json entry;
        entry["port"] = card.output->port();
        entry["result"] = card.exitCode == exitSuccess ? "ok" : "failed";
        entry["exitCode"] = card.exitCode;
        if (card.exitCode != exitSuccess)
            entry["problem"] = card.output->problem();
        // A job with --json prints one document, which this one takes in as it is.
        const wxString output = card.output->kept();
        entry["output"] = wxString(output).Trim().empty() ? Json() : Json::parse(output.utf8_string());
        listed.push_back(std::move(entry));
    }
    printText(jsonText({{"cards", std::move(listed)}}));
}

} // namespace

int runOnEveryPort(const Command& command, CliContext& context)
{
    std::vector<wxString> ports;
    SharedTrace trace;
    std::vector<CliContext> contexts(context.options.ports.size());
    for (size_t k = 0; k < contexts.size(); ++k) {
        const PortChoice& port = context.options.ports[k];
        ports.push_back(port.name());
        contexts[k].options = context.options;
        contexts[k].installation = context.installation;
        contexts[k].options.port = port;
        contexts[k].options.ports = {port};
        contexts[k].sharedTrace = &trace;
    }
    return runCards(ports, context.options.json, [&command, &contexts](size_t k) {
        return command.run(contexts[k], contexts[k].options.arguments);
    });
}

int runCards(const std::vector<wxString>& ports, bool json, const std::function<int(size_t)>& job)
{
    std::vector<Card> cards(ports.size());
    for (size_t k = 0; k < cards.size(); ++k)
        cards[k].output = std::make_unique<CardOutput>(ports[k], json);

    showCardProgress(!json && outputIsTerminal());
    std::vector<std::thread> threads;
    for (size_t k = 0; k < cards.size(); ++k) {
        threads.emplace_back([&job, k, &card = cards[k]] {
            CardOutputScope scope(*card.output);
            card.exitCode = job(k);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    showCardProgress(false);

    if (json)
        printJson(cards);
    else
        printSummary(cards);
    int highest = exitSuccess;
    for (const Card& card : cards)
        highest = std::max(highest, card.exitCode);
    return highest;
}
