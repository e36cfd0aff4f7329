/*
 * Runs one job per card, each on its own thread, and turns the results into a summary or a JSON
 * document and one exit code. runOnEveryPort() prepares a context per port and hands over to
 * runCards(), which starts the threads, lets their held lines out in port order, joins them and
 * only then reports. Each thread writes only its own Card; the release of lines is the one step
 * the threads share under a lock here. An interruption is read from the process-wide flag when a
 * job returns.
 */
#include "cli/manycards.h"

#include "cli/cardoutput.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exitcodes.h"
#include "cli/interrupt.h"
#include "cli/json.h"
#include "cli/librarylog.h"
#include "cli/output.h"
#include "cli/runrecord.h"

#include <wx/intl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Filled in by the card's own thread; the summary and the JSON read it after that thread is
// joined.
struct Card
{
    std::unique_ptr<CardOutput> output;
    int exitCode = exitSuccess;
    // The interruption ended the card's job before it could end on its own.
    bool stopped = false;
    // Whether the card's record was written; unset when the run keeps none.
    std::optional<bool> recorded;
};

// A failed card always says why, also when its job said nothing.
wxString problemOf(const Card& card)
{
    const wxString problem = card.output->problem();
    if (!problem.empty())
        return problem;
    return card.stopped ? _("interrupted before it ended") : wxString::Format(_("failed with exit code %d"), card.exitCode);
}

// What the summary, the JSON and the record say of the card beyond its result: why it
// failed, or why a success is not verified; nothing for a confirmed success.
wxString problemFor(const Card& card)
{
    if (card.exitCode != exitSuccess)
        return problemOf(card);
    // verified() may be unset, and an unset optional does not equal false, so only a job that
    // explicitly reported a failed verification adds a reason to its success.
    return card.output->verified() == false ? card.output->problem() : wxString();
}

size_t successes(const std::vector<Card>& cards)
{
    return static_cast<size_t>(
        std::count_if(cards.begin(), cards.end(), [](const Card& card) { return card.exitCode == exitSuccess; }));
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
        Row row{0, card.output->port(), wxString()};
        // Skips three characters, so "COM12" sorts as 12. A path such as "/dev/ttyS0" yields no
        // number there and keeps 0, which puts it ahead of numbered ports when the rows are
        // sorted.
        row.port.Mid(3).ToLong(&row.number);
        const wxString problem = problemFor(card);
        if (card.exitCode != exitSuccess)
            row.result = wxString::Format(_("FAILED (exit code %d): %s"), card.exitCode, problem);
        else if (card.output->verified() == false)
            row.result = _("OK, not verified") + (problem.empty() ? wxString() : ": " + problem);
        else
            row.result = _("OK");
        // Unset means that the run keeps no records, and says nothing.
        if (card.recorded == false)
            row.result << "; " << _("its record could not be written");
        rows.push_back(row);
    }
    for (const PortNote& note : how.unanswered)
        rows.push_back({note.number, note.port, note.reason});
    // Without silent ports the rows keep the order in which the ports were given. With them, cards
    // on COM3 and COM9 and a silent COM5 come out as 3, 5, 9; the stable sort leaves rows of equal
    // number in their order.
    if (!how.unanswered.empty())
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.number < b.number; });

    // A scan that found nothing has said so already.
    if (rows.empty() && how.expected == 0)
        return;
    size_t width = 0;
    for (const Row& row : rows)
        width = std::max(width, row.port.length());
    wxString text = "\n" + _("Summary:") + "\n";
    // Two spaces follow the longest port name: beside COM12, COM3 gets 5 + 2 - 4 = 3.
    for (const Row& row : rows)
        text << "  " << row.port << wxString(' ', width + 2 - row.port.length()) << row.result << "\n";
    if (how.expected > 0) {
        const int updated = static_cast<int>(successes(cards));
        text << "  "
             << wxString::Format(updated < how.expected ? _("FAILED: %d of %d expected cards updated successfully.")
                                                        : _("%d of %d expected cards updated successfully."),
                                 updated, how.expected)
             << "\n";
    }
    printText(text);
}

void printJson(const std::vector<Card>& cards, const CardsRun& how = {})
{
    // Entries follow the order of the cards vector, not the order in which the jobs ended.
    Json listed = Json::array();
    for (const Card& card : cards) {
        const bool ok = card.exitCode == exitSuccess;
        const std::optional<bool> verified = card.output->verified();
        Json entry;
        entry["port"] = textOrNull(card.output->port());
        entry["device"] = textOrNull(card.output->device());
        entry["result"] = ok ? "ok" : "failed";
        entry["exitCode"] = card.exitCode;
        entry["problem"] = textOrNull(problemFor(card));
        // Null says that the job reported nothing about verification, which differs from false.
        entry["verified"] = verified ? Json(*verified) : Json();
        // The member is left out when the run keeps no records, so a reader must not expect it.
        if (card.recorded)
            entry["recorded"] = *card.recorded;
        // A job with --json prints one document, which this one takes in as it is.
        const wxString output = card.output->kept();
        // An empty text is no JSON document, so a job that printed nothing gets null. Anything
        // else the job kept must be one whole document, or the parse fails.
        entry["output"] = wxString(output).Trim().empty() ? Json() : Json::parse(output.utf8_string());
        listed.push_back(std::move(entry));
    }
    Json document = {{"cards", std::move(listed)}};
    // Only a scan adds these two members; expectedCards is null when no number was asked for.
    if (how.scan) {
        Json unanswered = Json::array();
        for (const PortNote& note : how.unanswered)
            unanswered.push_back({{"port", note.port}, {"device", note.device}, {"reason", note.reason}});
        document["unansweredPorts"] = std::move(unanswered);
        document["expectedCards"] = how.expected > 0 ? Json(how.expected) : Json();
    }
    printText(jsonText(document));
}

// Each card's lines, once its job has ended, after those of the cards before it.
class InPortOrder
{
public:
    explicit InPortOrder(std::vector<Card>& cards) : m_cards(cards), m_ended(cards.size(), false) {}
    void ended(size_t k)
    {
        // Held during the release as well, so the lines of two cards ending together cannot mix.
        // It also guards m_ended, whose elements share bytes in a vector<bool> and could not be
        // set by two threads without it.
        std::lock_guard<std::mutex> lock(m_lock);
        m_ended[k] = true;
        // Stops at the first card still running. If card 1 of three ends first, nothing is
        // released; when card 0 ends, 0 and 1 follow in turn, and m_next waits at 2.
        for (; m_next < m_cards.size() && m_ended[m_next]; ++m_next)
            m_cards[m_next].output->release();
    }

private:
    std::vector<Card>& m_cards;
    std::mutex m_lock;
    std::vector<bool> m_ended;
    size_t m_next = 0;
};

// After the summary, the run's last line says what the interruption did, as for one card.
void reportStoppedCards(const std::vector<Card>& cards)
{
    if (!interrupted())
        return;
    wxString stopped;
    size_t count = 0;
    for (const Card& card : cards) {
        // The count is raised while it is tested, so the first port gets no comma before it.
        if (card.stopped)
            stopped << (count++ ? ", " : "") << card.output->port();
    }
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
    // One port also goes through runCards(), which gives it the JSON document and the record, but
    // without the summary, the port order or the progress lines of several cards.
    const bool alone = context.options.ports.size() < 2;
    if (alone) {
        CardsRun one;
        one.alone = true;
        return runCards({{context.options.port.name(), context.options.port.device(context.installation.portNames())}},
                        context,
                        [&command, &context](size_t) { return command.run(context, context.options.arguments); },
                        one);
    }
    std::vector<CardPort> ports;
    // The trace and the contexts live in this frame while the threads use them. That holds because
    // runCards() joins every thread before it returns.
    SharedTrace trace;
    std::vector<CliContext> contexts(context.options.ports.size());
    for (size_t k = 0; k < contexts.size(); ++k) {
        const PortChoice& port = context.options.ports[k];
        ports.emplace_back(port.name(), port.device(context.installation.portNames()));
        contexts[k].options = context.options;
        contexts[k].installation = context.installation;
        contexts[k].options.port = port;
        // Each context lists only its own port, so the command runs as it would for a single card.
        // The trace and the record are shared by all of them.
        contexts[k].options.ports = {port};
        contexts[k].sharedTrace = &trace;
        contexts[k].record = context.record;
    }
    CardsRun how;
    how.linesTogether = command.linesTogether;
    return runCards(
        ports, context,
        [&command, &contexts](size_t k) { return command.run(contexts[k], contexts[k].options.arguments); }, how);
}

int refuseRun(bool json, int exitCode, const wxString& problem)
{
    reportError(problem);
    // A script that reads standard output still gets a document, with an empty card list and the
    // reason. The exit code is passed through so that callers can return this call directly.
    if (json)
        printText(jsonText({{"cards", Json::array()}, {"error", problem}}));
    return exitCode;
}

int runCards(const std::vector<CardPort>& ports, const CliContext& context, const std::function<int(size_t)>& job,
             const CardsRun& how)
{
    const bool json = context.options.json;
    RunRecord* const record = context.record;
    const bool alone = how.alone;
    // Sized once and not resized afterwards, since the threads keep references to its elements.
    std::vector<Card> cards(ports.size());
    std::vector<wxString> order;
    for (size_t k = 0; k < cards.size(); ++k) {
        cards[k].output = std::make_unique<CardOutput>(ports[k].first, ports[k].second, json, alone);
        if (how.linesTogether)
            cards[k].output->holdLines();
        order.push_back(ports[k].first);
    }

    // Progress lines need a terminal and more than one card, and would spoil JSON output.
    showCardProgress(!json && !alone && outputIsTerminal(), order);
    InPortOrder release(cards);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < cards.size(); ++k) {
        // The index is captured by value because the loop goes on changing it; the card is
        // captured by reference, to the element itself.
        threads.emplace_back([&job, k, &card = cards[k], &release, record] {
            const auto start = std::chrono::steady_clock::now();
            {
                // The inner block ends both redirections before the result is judged and the lines
                // are released. The log target is made second and so goes first, while the card's
                // output is still in place.
                CardOutputScope scope(*card.output);
                ThreadLibraryLog log;
                card.exitCode = job(k);
            }
            // A card the interruption stopped ends as the program does; one that had ended
            // before keeps its own result.
            card.stopped = interrupted() && card.exitCode != exitSuccess;
            if (card.stopped)
                card.exitCode = interruptedExitCode();
            // Comes before the record is written, so a card's lines do not wait for the record
            // file.
            release.ended(k);
            if (!record)
                return;
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            // Runs on the card's thread, so several cards may call add() at the same time.
            card.recorded = record->add(*card.output, card.exitCode, card.stopped, problemFor(card), took.count());
        });
    }
    // From here on no thread touches the cards, and they can be read without a lock.
    for (std::thread& thread : threads)
        thread.join();
    showCardProgress(false);

    if (json)
        printJson(cards, how);
    else if (!alone)
        printSummary(cards, how);
    if (!alone)
        reportStoppedCards(cards);
    // A failed record sets the floor, and cards can only raise it: with no record trouble, cards
    // ending in 0, 3 and 0 give 3.
    int highest = record && record->failed() ? exitFile : exitSuccess;
    for (const Card& card : cards)
        highest = std::max(highest, card.exitCode);
    // Cards missing from those expected did not answer, as a card that falls silent.
    if (how.expected > 0 && cards.size() < static_cast<size_t>(how.expected))
        highest = std::max<int>(highest, exitCommunication);
    return highest;
}
