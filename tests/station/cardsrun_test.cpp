// The station's engine on its own: cards on their threads, their events in their order, each
// outcome a value, each card recorded before it is said to have ended; a stop ends only the
// cards still working.
#include "card/cancellation.h"
#include "card/cardprotocol.h"
#include "serial/platformport.h"
#include "sim/simulator.h"
#include "station/cardsrun.h"
#include "station/records/stationrecord.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Every event, as it came, and what the record file held when each card was said to end.
class Events : public StationObserver
{
public:
    explicit Events(wxString recordPath = {}) : m_recordPath(std::move(recordPath)) {}
    void cardEvent(const CardEvent& event) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_kinds[event.card].push_back(event.kind);
        if (event.kind == CardEvent::Kind::line)
            m_lines[event.card].push_back(event.text);
        if (event.kind == CardEvent::Kind::ended && !m_recordPath.empty()) {
            wxString text;
            wxFFile(m_recordPath).ReadAll(&text);
            m_recordedBeforeEnd[event.card] = text.Contains("\"port\":\"" + event.port + "\"");
        }
    }
    std::vector<CardEvent::Kind> kinds(size_t card)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_kinds[card];
    }
    std::vector<wxString> lines(size_t card)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines[card];
    }
    bool recordedBeforeEnd(size_t card)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_recordedBeforeEnd[card];
    }

private:
    std::mutex m_lock;
    const wxString m_recordPath;
    std::map<size_t, std::vector<CardEvent::Kind>> m_kinds;
    std::map<size_t, std::vector<wxString>> m_lines;
    std::map<size_t, bool> m_recordedBeforeEnd;
};

// Reads the card's model and serial at 2400 bit/s, as read does, printing as it goes.
int readIdentity(CardReport& report, const CancelFlag* stop)
{
    PlatformPort port(nullptr, PortNames());
    if (!port.openDevice(report.outcome().device, 2400, 8, 0, 0, 0)) {
        report.error("cannot open");
        return 3;
    }
    wxString model;
    wxString serial;
    for (int tries = 0; !readCardField(port, "MDL", model, 200, 1); ++tries) {
        if (cancelRequested(stop) || tries == 4)
            return 4;
    }
    report.print("Model: " + model + "\n");
    if (!readCardField(port, "SRN", serial, 200, 1))
        return 4;
    report.outcome().model = model;
    report.outcome().serial = serial;
    report.print("Serial: ");
    report.print(serial + "\n");
    return 0;
}

struct Cards
{
    explicit Cards(size_t count)
    {
        for (size_t k = 0; k < count; ++k) {
            varnosim::Options options;
            options.serial = "SN" + std::to_string(k + 1);
            sims.push_back(std::make_unique<varnosim::Simulator>(options));
            EXPECT_TRUE(sims.back()->start());
            ports.push_back({wxString::Format("COM%zu", k + 1), wxString(sims.back()->devicePath())});
        }
    }
    std::vector<std::unique_ptr<varnosim::Simulator>> sims;
    std::vector<CardPort> ports;
};

} // namespace

TEST(CardsRun, EachCardEndsWithItsOutcomeAfterItsRecord)
{
    TempDir folder;
    const wxString path = folder.file("records.jsonl");
    StationRecord record("line-1", "read");
    wxString reason;
    ASSERT_TRUE(record.open(path, nullptr, {}, reason)) << reason;
    Cards cards(3);
    ASSERT_TRUE(cards.sims[1]->setFaults(std::vector<std::string>{"silent"}));
    Events events(path);
    CardsRunSetup setup;
    setup.record = &record;
    const std::vector<CardOutcome> outcomes =
        runCards(cards.ports, [](size_t, CardReport& report) { return readIdentity(report, nullptr); }, events, setup);

    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[0].result, CardResult::ok);
    EXPECT_EQ(outcomes[0].serial, "SN1");
    EXPECT_EQ(outcomes[2].serial, "SN3");
    EXPECT_EQ(outcomes[1].result, CardResult::failed);
    EXPECT_EQ(outcomes[1].exitCode, 4);
    EXPECT_EQ(outcomes[1].problem, "failed with exit code 4") << "a failure that said nothing still says why";
    for (size_t k = 0; k < outcomes.size(); ++k) {
        const std::vector<CardEvent::Kind> kinds = events.kinds(k);
        ASSERT_FALSE(kinds.empty());
        EXPECT_EQ(kinds.front(), CardEvent::Kind::started) << k;
        EXPECT_EQ(kinds.back(), CardEvent::Kind::ended) << k;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), CardEvent::Kind::ended), 1) << k;
        EXPECT_TRUE(events.recordedBeforeEnd(k)) << k;
        EXPECT_EQ(outcomes[k].recorded, true) << k;
        EXPECT_FALSE(outcomes[k].started.empty());
        EXPECT_LE(outcomes[k].started, outcomes[k].ended);
    }
    // Printed in pieces, a line is one event.
    EXPECT_EQ(events.lines(0), (std::vector<wxString>{"Model: " + wxString(varnosim::kDefaultModel), "Serial: SN1"}));
}

// A stop ends the cards still working as interrupted, with the stop's exit code; a card that
// had failed before keeps its own result and code.
TEST(CardsRun, AStopEndsOnlyTheCardsStillWorking)
{
    Cards cards(2);
    ASSERT_TRUE(cards.sims[1]->setFaults(std::vector<std::string>{"silent"}));
    CancelFlag stop;
    Events events;
    CardsRunSetup setup;
    setup.stop = &stop;
    setup.stoppedExitCode = [] { return 130; };
    const std::vector<CardOutcome> outcomes = runCards(
        cards.ports,
        [&stop, &events](size_t k, CardReport& report) {
            if (k == 1)
                return 6;
            // The first card works on until the other has ended; then the stop comes.
            const auto otherEnded = [&events] {
                const std::vector<CardEvent::Kind> kinds = events.kinds(1);
                return !kinds.empty() && kinds.back() == CardEvent::Kind::ended;
            };
            for (int waited = 0; waited < 500 && !otherEnded(); ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            stop.request();
            report.error("Interrupted: the card was not read.");
            return 4;
        },
        events, setup);
    EXPECT_EQ(outcomes[0].result, CardResult::interrupted);
    EXPECT_EQ(outcomes[0].exitCode, 130);
    EXPECT_EQ(outcomes[0].problem, "Interrupted: the card was not read.");
    EXPECT_EQ(outcomes[1].result, CardResult::failed);
    EXPECT_EQ(outcomes[1].exitCode, 6);
}
