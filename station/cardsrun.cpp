#include "station/cardsrun.h"

#include "card/cancellation.h"
#include "serial/devicefiles.h"
#include "station/records/stationrecord.h"

#include <wx/intl.h>

#include <chrono>
#include <thread>

namespace {

// The problem a failed card always has, also when its job said nothing.
wxString failureProblem(const CardReport& report, int exitCode, bool stopped)
{
    if (!report.outcome().problem.empty())
        return report.outcome().problem;
    const wxString words = report.lastWords();
    if (!words.empty())
        return words;
    return stopped ? _("interrupted before it ended") : wxString::Format(_("failed with exit code %d"), exitCode);
}

using Clock = std::chrono::steady_clock;

} // namespace

void startCard(CardReport& report, StationObserver& observer)
{
    CardOutcome& outcome = report.outcome();
    outcome.started = recordTimeNow();
    if (outcome.stableName.empty() && !outcome.device.empty()) {
        const std::vector<wxString> names = stableNames(outcome.device);
        if (!names.empty())
            outcome.stableName = names.front();
    }
    CardEvent event;
    event.kind = CardEvent::Kind::started;
    event.card = report.card();
    event.port = report.outcome().port;
    observer.cardEvent(event);
}

void endCard(CardReport& report, int exitCode, bool stopped, const CardsRunSetup& setup, StationObserver& observer)
{
    report.flush();
    CardOutcome& outcome = report.outcome();
    outcome.exitCode = stopped && setup.stoppedExitCode ? setup.stoppedExitCode() : exitCode;
    outcome.result = cardResultOf(exitCode, stopped, outcome.verified);
    if (outcome.result == CardResult::failed || outcome.result == CardResult::interrupted)
        outcome.problem = oneLine(failureProblem(report, exitCode, stopped));
    else if (outcome.result == CardResult::ok)
        outcome.problem.clear();
    outcome.ended = recordTimeNow();
    if (setup.record) {
        wxString reason;
        outcome.recorded = setup.record->add(outcome, reason);
        if (!*outcome.recorded)
            outcome.recordProblem =
                wxString::Format(_("The record of %s could not be written to %s: %s"),
                                 outcome.port.empty() ? wxString("-") : outcome.port, setup.record->path(), reason);
    }
    CardEvent event;
    event.kind = CardEvent::Kind::ended;
    event.card = report.card();
    event.port = outcome.port;
    event.outcome = &outcome;
    observer.cardEvent(event);
}

std::vector<CardOutcome> runCards(const std::vector<CardPort>& ports, const CardJob& job, StationObserver& observer,
                                  const CardsRunSetup& setup)
{
    std::vector<CardOutcome> outcomes(ports.size());
    std::vector<std::thread> threads;
    for (size_t k = 0; k < ports.size(); ++k) {
        outcomes[k].port = ports[k].port;
        outcomes[k].device = ports[k].device;
        threads.emplace_back([&, k] {
            CardReport report(k, outcomes[k], observer);
            const auto start = Clock::now();
            startCard(report, observer);
            const int exitCode = job(k, report);
            // A card the stop ended ends as the run does; one that had ended before keeps
            // its own result.
            const bool stopped = cancelRequested(setup.stop) && exitCode != 0;
            outcomes[k].seconds = std::chrono::duration<double>(Clock::now() - start).count();
            endCard(report, exitCode, stopped, setup, observer);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return outcomes;
}
