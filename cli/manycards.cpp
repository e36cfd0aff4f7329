#include "cli/manycards.h"

#include "cli/cardoutput.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exitcodes.h"
#include "cli/interrupt.h"
#include "cli/json.h"
#include "cli/output.h"
#include "cli/runrecord.h"

#include <wx/intl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

struct Card
{
    std::unique_ptr<CardOutput> output;
    int exitCode = exitSuccess;
};

// A failed card always says why, also when its job said nothing.
wxString problemOf(const Card& card)
{
    const wxString problem = card.output->problem();
    return !problem.empty() ? problem : wxString::Format(_("failed with exit code %d"), card.exitCode);
}

void printSummary(const std::vector<Card>& cards)
{
    size_t width = 0;
    for (const Card& card : cards)
        width = std::max(width, card.output->port().length());
    wxString text = "\n" + _("Summary:") + "\n";
    for (const Card& card : cards) {
        const wxString port = card.output->port();
        text << "  " << port << wxString(' ', width + 2 - port.length());
        if (card.exitCode != exitSuccess)
            text << wxString::Format(_("FAILED (exit code %d): %s"), card.exitCode, problemOf(card)) << "\n";
        else if (card.output->verified() == false)
            text << _("OK, not verified") << "\n";
        else
            text << _("OK") << "\n";
    }
    printText(text);
}

Json textOrNull(const wxString& text)
{
    return text.empty() ? Json() : Json(text);
}

void printJson(const std::vector<Card>& cards)
{
    Json listed = Json::array();
    for (const Card& card : cards) {
        const bool ok = card.exitCode == exitSuccess;
        const std::optional<bool> verified = card.output->verified();
        Json entry;
        entry["port"] = textOrNull(card.output->port());
        entry["device"] = textOrNull(card.output->device());
        entry["result"] = ok ? "ok" : "failed";
        entry["exitCode"] = card.exitCode;
        entry["problem"] = ok ? Json() : Json(problemOf(card));
        entry["verified"] = verified ? Json(*verified) : Json();
        // A job with --json prints one document, which this one takes in as it is.
        const wxString output = card.output->kept();
        entry["output"] = wxString(output).Trim().empty() ? Json() : Json::parse(output.utf8_string());
        listed.push_back(std::move(entry));
    }
    printText(jsonText({{"cards", std::move(listed)}}));
}

// Every card refused before any job started.
int refuseEveryCard(const std::vector<CardPort>& ports, bool json, const wxString& problem)
{
    reportError(problem);
    if (json) {
        std::vector<Card> cards(ports.size());
        for (size_t k = 0; k < cards.size(); ++k) {
            cards[k].output = std::make_unique<CardOutput>(ports[k].first, ports[k].second, true);
            cards[k].output->setProblem(problem);
            cards[k].exitCode = exitUsage;
        }
        printJson(cards);
    }
    return exitUsage;
}

} // namespace

int runOnEveryPort(const Command& command, CliContext& context)
{
    const bool alone = context.options.ports.size() < 2;
    if (alone) {
        return runCards({{context.options.port.name(), context.options.port.device(context.installation.portNames())}},
                        context,
                        [&command, &context](size_t) { return command.run(context, context.options.arguments); },
                        true);
    }
    std::vector<CardPort> ports;
    SharedTrace trace;
    std::vector<CliContext> contexts(context.options.ports.size());
    for (size_t k = 0; k < contexts.size(); ++k) {
        const PortChoice& port = context.options.ports[k];
        ports.emplace_back(port.name(), port.device(context.installation.portNames()));
        contexts[k].options = context.options;
        contexts[k].installation = context.installation;
        contexts[k].options.port = port;
        contexts[k].options.ports = {port};
        contexts[k].sharedTrace = &trace;
        contexts[k].record = context.record;
    }
    wxString problem;
    if (command.checkCards && !command.checkCards(context, problem))
        return refuseEveryCard(ports, context.options.json, problem);
    return runCards(ports, context, [&command, &contexts](size_t k) {
        return command.run(contexts[k], contexts[k].options.arguments);
    });
}

int runCards(const std::vector<CardPort>& ports, const CliContext& context, const std::function<int(size_t)>& job,
             bool alone)
{
    const bool json = context.options.json;
    RunRecord* const record = context.record;
    std::vector<Card> cards(ports.size());
    for (size_t k = 0; k < cards.size(); ++k)
        cards[k].output = std::make_unique<CardOutput>(ports[k].first, ports[k].second, json, alone);

    showCardProgress(!json && !alone && outputIsTerminal());
    std::vector<std::thread> threads;
    for (size_t k = 0; k < cards.size(); ++k) {
        threads.emplace_back([&job, k, &card = cards[k], record] {
            const auto start = std::chrono::steady_clock::now();
            {
                CardOutputScope scope(*card.output);
                card.exitCode = job(k);
            }
            if (!record)
                return;
            // The exit code the summary will give it: an interrupted card ends as the run does.
            const bool stopped = interrupted() && card.exitCode != exitSuccess;
            const int exitCode = stopped ? interruptedExitCode() : card.exitCode;
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            record->add(*card.output, exitCode, stopped, problemOf(card), took.count());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    showCardProgress(false);
    // A card the interruption stopped ends as the program does.
    if (interrupted()) {
        for (Card& card : cards)
            if (card.exitCode != exitSuccess)
                card.exitCode = interruptedExitCode();
    }

    if (json)
        printJson(cards);
    else if (!alone)
        printSummary(cards);
    int highest = record && record->failed() ? exitFile : exitSuccess;
    for (const Card& card : cards)
        highest = std::max(highest, card.exitCode);
    return highest;
}
