/*
 * Runs one job per card port and turns the outcomes into a text summary or a single JSON document,
 * plus an exit code for the whole run. runOnEveryPort prepares a context for each port and hands
 * over to runCardJobs, which has runCards do the work and prints the results only once that has
 * returned. Ports, contexts, outcomes and kept output are matched by index throughout. A run that
 * cannot start goes through refuseRun instead, whose document carries the same verdict members.
 */
#include "cli/printing/manycards.h"

#include "card/cancellation.h"
#include "cli/printing/cardlines.h"
#include "cli/printing/cardscreen.h"
#include "cli/commands.h"
#include "cli/printing/console.h"
#include "cli/exitcodes.h"
#include "cli/interrupt.h"
#include "cli/printing/interruptreport.h"
#include "cli/librarylog.h"
#include "cli/printing/output.h"
#include "json/json.h"
#include "station/records/stationrecord.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A card's outcome, and what its job printed with --json.
struct Card
{
    CardOutcome outcome;
    // Blank when the job printed nothing; otherwise printJson parses it as one JSON document.
    wxString kept;
};

// Goes by the exit code alone, so a card that ended well but unverified counts as a success too.
size_t successes(const std::vector<Card>& cards)
{
    return static_cast<size_t>(std::count_if(cards.begin(), cards.end(),
                                             [](const Card& card) { return card.outcome.exitCode == exitSuccess; }));
}

// The cards' rows, and a scan's ports without a card among them by number.
void printSummary(const std::vector<Card>& cards, const CardsRun& how)
{
    struct Row
    {
        long number;
        wxString port;
        wxString result;
    };
    std::vector<Row> rows;
    for (const Card& card : cards) {
        const CardOutcome& outcome = card.outcome;
        Row row{0, outcome.port, wxString()};
        // The number after the first three characters, "COM10" giving 10, so that COM10 sorts
        // after COM9 and not before it as text would.
        row.port.Mid(3).ToLong(&row.number);
        const wxString& problem = outcome.problem;
        // verified is optional: an empty one does not equal false, so a job that says nothing
        // about verifying reads as a plain OK. The same holds for recorded below.
        if (outcome.exitCode != exitSuccess)
            row.result = wxString::Format(_("FAILED (exit code %d): %s"), outcome.exitCode, problem);
        else if (outcome.verified == false)
            row.result = _("OK, not verified") + (problem.empty() ? wxString() : ": " + problem);
        else
            row.result = _("OK");
        // An update's row names the card it updated (read's lines have said it already).
        if (!outcome.file.empty() && !outcome.serial.empty())
            row.result << "; " << wxString::Format(_("%s, serial number %s"), outcome.model, outcome.serial);
        if (outcome.recorded == false)
            row.result << "; " << _("its record could not be written");
        rows.push_back(row);
    }
    for (const PortNote& note : how.unanswered)
        rows.push_back({note.number, note.port, note.reason});
    // The unanswered ports were appended after the cards and have to be merged in by number.
    // Without them the rows keep the order the cards were given in.
    if (!how.unanswered.empty())
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.number < b.number; });

    // A scan that found nothing has said so already.
    if (rows.empty() && how.expected == 0)
        return;
    // With COM5 and COM10 the width is 5, so COM5 is followed by three spaces and COM10 by two.
    size_t width = 0;
    for (const Row& row : rows)
        width = std::max(width, row.port.length());
    wxString text = "\n" + _("Summary:") + "\n";
    for (const Row& row : rows)
        text << "  " << row.port << wxString(' ', width + 2 - row.port.length()) << row.result << "\n";
    if (how.expected > 0) {
        // Two successes of three expected start the line with FAILED; more successes than expected
        // do not.
        const int updated = static_cast<int>(successes(cards));
        text << "  "
             << wxString::Format(updated < how.expected ? _("FAILED: %d of %d expected cards updated successfully.")
                                                        : _("%d of %d expected cards updated successfully."),
                                 updated, how.expected)
             << "\n";
    }
    printText(text);
}

// Null as a whole without a block; with one, the address can still be null on its own.
Json detailsJson(const ProblemDetails& details)
{
    if (!details.block)
        return Json();
    return {{"block", *details.block},
            {"address", details.address ? Json(*details.address) : Json()},
            {"kind", textOrNull(details.kind)}};
}

// The run's verdict beside its cards: what a line's script decides on without going
// through them.
void addVerdict(Json& document, const std::vector<Card>& cards, int exitCode, const CardsRun& how)
{
    // Indexed by the value of CardResult, so its values have to stay within 0 to 3; a further
    // result needs a larger array and a member of its own below.
    size_t counts[4] = {};
    for (const Card& card : cards)
        ++counts[static_cast<size_t>(card.outcome.result)];
    document["exitCode"] = exitCode;
    document["ok"] = counts[static_cast<size_t>(CardResult::ok)];
    document["okUnverified"] = counts[static_cast<size_t>(CardResult::okUnverified)];
    document["failed"] = counts[static_cast<size_t>(CardResult::failed)];
    document["interrupted"] = counts[static_cast<size_t>(CardResult::interrupted)];
    // Compared as int before subtracting, because cards.size() is unsigned: 3 expected and 2
    // present give 1, while 2 expected and 3 present give 0 and not a huge wrapped number.
    document["missing"] = how.expected > static_cast<int>(cards.size()) ? how.expected - cards.size() : 0;
}

} // namespace

// Sets the same keys for every card, with null for an absent optional value, so a reader need not
// test whether a key exists.
Json cardJson(const CardOutcome& outcome, Json output)
{
    Json entry;
    entry["port"] = textOrNull(outcome.port);
    entry["device"] = textOrNull(outcome.device);
    // Only two words, taken from the exit code: an unverified success is "ok" here with "verified"
    // false. The finer split by CardResult is in the run's verdict.
    entry["result"] = outcome.exitCode == exitSuccess ? "ok" : "failed";
    entry["exitCode"] = outcome.exitCode;
    entry["problem"] = textOrNull(outcome.problem);
    entry["verified"] = outcome.verified ? Json(*outcome.verified) : Json();
    entry["output"] = std::move(output);
    entry["model"] = textOrNull(outcome.model);
    entry["serial"] = textOrNull(outcome.serial);
    entry["file"] = textOrNull(outcome.file);
    entry["fileCrc"] = textOrNull(outcome.fileCrc);
    entry["fileSha256"] = textOrNull(outcome.fileSha256);
    // Keeps milliseconds: 12.34567 becomes 12.346.
    entry["seconds"] = std::round(outcome.seconds * 1000) / 1000;
    entry["details"] = detailsJson(outcome.details);
    entry["recorded"] = outcome.recorded ? Json(*outcome.recorded) : Json();
    return entry;
}

namespace {

void printJson(const std::vector<Card>& cards, int exitCode, const CardsRun& how = {})
{
    Json listed = Json::array();
    for (const Card& card : cards) {
        // A job with --json prints one document, which this one takes in as it is.
        const wxString& output = card.kept;
        // Trim changes the string it is called on, hence the copy. Blank output becomes null,
        // since an empty text is no JSON document to parse.
        Json entry = cardJson(card.outcome, wxString(output).Trim().empty() ? Json() : Json::parse(output.utf8_string()));
        listed.push_back(std::move(entry));
    }
    Json document = {{"cards", std::move(listed)}};
    // These two keys exist only for a scan; expectedCards is null when no number was expected.
    if (how.scan) {
        Json unanswered = Json::array();
        for (const PortNote& note : how.unanswered)
            unanswered.push_back({{"port", note.port}, {"device", note.device}, {"reason", note.reason}});
        document["unansweredPorts"] = std::move(unanswered);
        document["expectedCards"] = how.expected > 0 ? Json(how.expected) : Json();
    }
    addVerdict(document, cards, exitCode, how);
    printText(jsonText(document));
}

// After the summary, the run's last line says what the interruption did, as for one card.
void reportStoppedCards(const std::vector<Card>& cards)
{
    // A stop can also arrive when the cards have already ended, so what is said depends on each
    // card's result and not on the interruption alone.
    if (!interrupted())
        return;
    wxString stopped;
    size_t count = 0;
    for (const Card& card : cards) {
        if (card.outcome.result == CardResult::interrupted)
            stopped << (count++ ? ", " : "") << card.outcome.port;
    }
    // Tested before the comparison with cards.size(), so a run with no cards at all, where both
    // are 0, says that none was stopped.
    if (count == 0)
        reportInterruption(_("every card had ended; none was stopped."));
    else if (count == cards.size())
        reportInterruption(_("every card was stopped before it ended."));
    else
        reportInterruption(wxString::Format(_("%zu of %zu cards were stopped before they ended (%s); the others ended "
                                              "on their own."),
                                            count, cards.size(), stopped));
}

} // namespace

int runOnEveryPort(const Command& command, CliContext& context)
{
    // One port or none: the job then runs on the caller's own context and options.port, with no
    // copies made.
    const bool alone = context.options.ports.size() < 2;
    if (alone) {
        CardsRun one;
        one.alone = true;
        return runCardJobs({{context.options.port.name(), context.options.port.device(context.installation.portNames())}},
                           context,
                           [&command, &context](size_t, CardOutcome& outcome) {
                               context.outcome = &outcome;
                               const int exitCode = command.run(context, context.options.arguments);
                               // The context belongs to the caller, so it must not keep a pointer
                               // to this run's outcome after the job.
                               context.outcome = nullptr;
                               return exitCode;
                           },
                           one);
    }
    std::vector<CardPort> ports;
    // Every context points to this one trace. Declared before them, it is destroyed after them,
    // and it lives until runCardJobs has returned.
    SharedTrace trace;
    // Sized once before the jobs start, as they hold references into it; growing it later would
    // move the contexts.
    std::vector<CliContext> contexts(context.options.ports.size());
    for (size_t k = 0; k < contexts.size(); ++k) {
        const PortChoice& port = context.options.ports[k];
        ports.push_back({port.name(), port.device(context.installation.portNames())});
        contexts[k].options = context.options;
        contexts[k].installation = context.installation;
        // Narrows the copied options to this one port; the copy has to come first, or it would
        // bring the whole list back.
        contexts[k].options.port = port;
        contexts[k].options.ports = {port};
        contexts[k].sharedTrace = &trace;
        contexts[k].record = context.record;
    }
    CardsRun how;
    how.linesTogether = command.linesTogether;
    return runCardJobs(
        ports, context,
        [&command, &contexts](size_t k, CardOutcome& outcome) {
            contexts[k].outcome = &outcome;
            return command.run(contexts[k], contexts[k].options.arguments);
        },
        how);
}

int refuseRun(bool json, int exitCode, const wxString& problem)
{
    reportError(problem);
    if (json) {
        Json document = {{"cards", Json::array()}, {"error", problem}};
        // No cards, so each count by result is 0. A stop replaces the exit code in the document,
        // while the function still returns the one it was given.
        addVerdict(document, {}, interrupted() ? interruptedExitCode() : exitCode, {});
        printText(jsonText(document));
    }
    return exitCode;
}

int runCardJobs(const std::vector<CardPort>& ports, const CliContext& context,
                const std::function<int(size_t, CardOutcome&)>& job, const CardsRun& how)
{
    const bool json = context.options.json;
    StationRecord* const record = context.record;
    const bool alone = how.alone;
    std::vector<wxString> order;
    for (const CardPort& port : ports)
        order.push_back(port.port);
    // Has its full size from the start, so each job writes only its own element and none resizes
    // the vector.
    std::vector<wxString> kept(ports.size());
    std::vector<CardOutcome> outcomes;
    {
        // The block ends the screen's life before the summary or the JSON is printed. Progress
        // bars need several cards, a capable terminal and no JSON output.
        CardScreen screen(order, alone, how.linesTogether, !json && !alone && outputIsTerminal());
        CardsRunSetup setup;
        setup.stop = &interruption();
        // A function and not a value, because at this point no stop need have happened whose exit
        // code could be asked for.
        setup.stoppedExitCode = [] { return interruptedExitCode(); };
        setup.record = record;
        outcomes = runCards(
            ports,
            [&](size_t k, CardReport& report) {
                // The scope refers to the lines, so it is created after them and destroyed before
                // them.
                CardLines lines(report, alone, json);
                CardLinesScope scope(lines);
                ThreadLibraryLog log;
                const int exitCode = job(k, report.outcome());
                kept[k] = lines.kept();
                return exitCode;
            },
            screen, setup);
    }
    std::vector<Card> cards(outcomes.size());
    for (size_t k = 0; k < cards.size(); ++k)
        cards[k] = {outcomes[k], kept[k]};

    // The highest code wins: cards ending with 0, 2 and 4 give 4. A failed record raises the start
    // value, so the run does not count as a success even if every card did.
    int highest = record && record->failed() ? exitFile : exitSuccess;
    for (const Card& card : cards)
        highest = std::max(highest, card.outcome.exitCode);
    // Cards missing from those expected did not answer, as a card that falls silent.
    if (how.expected > 0 && cards.size() < static_cast<size_t>(how.expected))
        highest = std::max<int>(highest, exitCommunication);
    // A scan that found no card found no bootloader.
    if (how.scan && cards.empty())
        highest = std::max<int>(highest, exitCommunication);

    if (json)
        printJson(cards, interrupted() ? interruptedExitCode() : highest, how);
    else if (!alone)
        printSummary(cards, how);
    // Follows the JSON document as well: the line goes to standard error, so standard output still
    // holds just the document.
    if (!alone)
        reportStoppedCards(cards);
    return highest;
}
