// A station's watch over simulated cards that are put in, updated, left in and taken out, as
// on a production line's bench, without the command line.
#include "card/cancellation.h"
#include "firmware/firmwareheader.h"
#include "serial/com_posix.h"
#include "station/watch.h"
#include "tests/firmware/updatefixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string str(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Every event as it came, the ended cards' outcomes kept.
class EventLog : public StationObserver
{
public:
    // The outcome is copied and the kept event's pointer cleared, because the observer can't count
    // on the outcome outliving this call. Tests read outcomes() instead, in the order in which the
    // cards ended.
    void cardEvent(const CardEvent& event) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(event);
        if (event.outcome) {
            m_outcomes.push_back(*event.outcome);
            m_events.back().outcome = nullptr;
        }
        m_changed.notify_all();
    }

    // Looks at the events so far before it waits, so something that has already happened isn't
    // missed. The condition runs with the log locked and must use only the events it is handed:
    // calling events() or outcomes() from it would lock the same mutex twice. Returns false when
    // the time runs out.
    bool waitFor(const std::function<bool(const std::vector<CardEvent>&)>& happened,
                 std::chrono::milliseconds within = 20s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, within, [&] { return happened(m_events); });
    }
    std::vector<CardEvent> events() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }
    std::vector<CardOutcome> outcomes() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_outcomes;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<CardEvent> m_events;
    std::vector<CardOutcome> m_outcomes;
};

size_t endedCards(const std::vector<CardEvent>& events)
{
    return size_t(std::count_if(events.begin(), events.end(),
                                [](const CardEvent& e) { return e.kind == CardEvent::Kind::ended; }));
}

// The last state the port said.
SocketState lastState(const std::vector<CardEvent>& events, const wxString& port, bool* present = nullptr)
{
    // Searches from the newest event back. A port that hasn't reported a state comes out as empty
    // too, with present left as the caller set it.
    for (auto e = events.rbegin(); e != events.rend(); ++e) {
        if (e->kind == CardEvent::Kind::state && e->port == port) {
            if (present)
                *present = e->present;
            return e->state;
        }
    }
    return SocketState::empty;
}

// The kinds and states of one card's events, as words: "started", "cardFound", ..., "ended".
std::vector<std::string> storyOf(const std::vector<CardEvent>& events, size_t card)
{
    // Both tables are indexed by the enumerators' values, so their words must stay in the order of
    // SocketState and CardEvent::Kind. Lines and progress are left out of the story, which leaves
    // the steps a test can list exactly.
    static const char* const states[] = {"empty", "cardFound", "updating", "checking", "identified",
                                         "waitingForRemoval"};
    static const char* const kinds[] = {"started", "line", "error", "progress", "state", "ended"};
    std::vector<std::string> story;
    for (const CardEvent& e : events) {
        if (e.card != card || e.kind == CardEvent::Kind::line || e.kind == CardEvent::Kind::progress)
            continue;
        story.push_back(e.kind == CardEvent::Kind::state ? states[int(e.state)] : kinds[int(e.kind)]);
    }
    return story;
}

// Runs watchPorts on a thread of its own while the test puts cards in and out and follows the log.
// A test fills in setup before start(), and reads summary only after finish(), since the thread
// writes it when the watch returns. m_file stands before m_header because the header is built from
// its bytes.
class WatchTest : public ::testing::Test
{
protected:
    WatchTest() : m_file(simFirmwareFile()), m_header(m_file.data())
    {
        setup.names = ports.names();
        setup.firmware = &m_header;
        setup.serialFolder = m_dir.file("serial");
        setup.run.stop = &stop;
        // Made before the ports' threads look them up.
        for (int n = 1; n <= 16; ++n)
            sentTo[n];
        // The trace keeps a pointer into sentTo, which stays valid because a std::map doesn't move
        // its entries. With 1 to 16 present, the lookup here adds nothing to the map while several
        // ports may be using it.
        setup.makePort = [this](uint8_t number) {
            auto port = std::make_unique<com_posix>(nullptr, ports.names());
            port->setTrace(&sentTo[number]);
            return port;
        };
    }
    // An ASSERT that fails leaves the test early with the watch still running; destroying a thread
    // that hasn't been joined would end the whole test program.
    ~WatchTest() override { finish(); }

    void start()
    {
        m_thread = std::thread([this] { summary = watchPorts(setup, log); });
    }
    // Stops the watch and waits for its end.
    void finish()
    {
        // May be called twice, by the test and again by the destructor: the second time there is
        // no thread left to join.
        stop.request();
        if (m_thread.joinable())
            m_thread.join();
    }

    TempDir m_dir;
    SimulatedPorts ports;
    std::vector<uint8_t> m_file;
    FirmwareHeader m_header;
    std::map<int, SentBytes> sentTo;
    CancelFlag stop;
    WatchSetup setup;
    EventLog log;
    WatchSummary summary;
    std::thread m_thread;
};

} // namespace

TEST_F(WatchTest, ACardIsUpdatedOnceWhileItStaysAndTheNextOnceThePortWasEmpty)
{
    varnosim::Options options;
    options.serial = "SN0042";
    varnosim::Simulator& card = ports.addCard(2, options);
    setup.ports = {1, 2, 3};
    start();

    ASSERT_TRUE(log.waitFor([](const auto& e) { return endedCards(e) == 1; }));
    const CardOutcome first = log.outcomes().at(0);
    EXPECT_EQ(first.result, CardResult::ok) << str(first.problem);
    EXPECT_EQ(str(first.port), "COM2");
    EXPECT_EQ(str(first.serial), "SN0042");
    EXPECT_EQ(str(first.model), varnosim::kDefaultModel);
    EXPECT_EQ(card.state().finishResult, '0');

    // Left in its socket, the card answers every probe and is not updated again.
    std::this_thread::sleep_for(3500ms);
    EXPECT_EQ(endedCards(log.events()), 1u);
    EXPECT_EQ(lastState(log.events(), "COM2"), SocketState::waitingForRemoval);
    // The card's number stays on the state that follows its end, so waitingForRemoval still
    // belongs to card 0. A second update of the same card would have begun another story.
    EXPECT_EQ(storyOf(log.events(), 0),
              (std::vector<std::string>{"started", "cardFound", "updating", "checking", "identified", "ended",
                                        "waitingForRemoval"}));

    card.stop();
    // The port must be seen empty before the card comes back, as this is what makes the next one a
    // new card. The fresh state set below takes away what the first update left in the simulator.
    ASSERT_TRUE(log.waitFor([](const auto& e) { return lastState(e, "COM2") == SocketState::empty; }));
    card.setState(varnosim::CardState());
    ASSERT_TRUE(card.start());
    ASSERT_TRUE(log.waitFor([](const auto& e) { return endedCards(e) == 2; }));
    EXPECT_EQ(log.outcomes().at(1).result, CardResult::ok);
    EXPECT_EQ(log.events().back().card, 1u) << "the next card has its own number";
    finish();

    EXPECT_EQ(summary.totals.passed, 2u);
    // The summary lists the ports in the order of setup.ports, so at(1) is COM2 and at(0) is COM1,
    // which had no card.
    EXPECT_EQ(summary.ports.at(1).totals.passed, 2u);
    EXPECT_EQ(summary.ports.at(0).totals.cards(), 0u);
    EXPECT_DOUBLE_EQ(summary.totals.yield(), 1.0);
    EXPECT_EQ(summary.exitCode, 0);
}

TEST_F(WatchTest, AFailingCardEndsFailedWithWhyAndTheCountEndsTheWatch)
{
    struct
    {
        std::vector<std::string> faults;
        CardResult result;
        const char* problem;  // the start of the outcome's problem
        const char* kind;     // details.kind
    } cases[] = {
        {{"reply=x:4E"}, CardResult::failed, "The card found the application CRC wrong", ""},
        {{"reply=A@3:3F"}, CardResult::failed, "Block 3 of 16", "refused"},
        {{"hangup=A@5"}, CardResult::failed, "the adapter was unplugged", "unplugged"},
        {{"reply=x:3F"}, CardResult::okUnverified, "the card cannot check the image", ""},
        {{"no-reply=MDL"}, CardResult::okUnverified, "the new firmware did not answer", ""},
    };
    // The watch ends by itself after one card, so each case calls watchPorts directly, without the
    // thread, and gets its summary back. Each also has its own log, so that the outcome at index 0
    // is its own.
    setup.count = 1;
    setup.ports = {4};
    for (const auto& c : cases) {
        varnosim::Simulator& card = ports.addCard(4);
        card.setFaults(c.faults);
        EventLog events;
        const WatchSummary ended = watchPorts(setup, events);
        ASSERT_EQ(events.outcomes().size(), 1u) << c.faults[0];
        const CardOutcome outcome = events.outcomes()[0];
        EXPECT_EQ(outcome.result, c.result) << c.faults[0];
        EXPECT_TRUE(outcome.problem.StartsWith(c.problem)) << c.faults[0] << ": " << str(outcome.problem);
        EXPECT_EQ(str(outcome.details.kind), c.kind) << c.faults[0];
        // A card that failed gives 4, or 6 when it found the application CRC wrong. One that was
        // updated but couldn't be verified still gives 0, though the totals count it apart from
        // the passed ones.
        EXPECT_EQ(ended.exitCode, c.result == CardResult::failed ? (c.faults[0] == "reply=x:4E" ? 6 : 4) : 0)
            << c.faults[0];
        EXPECT_EQ(ended.totals.failed + ended.totals.notVerified, 1u);
    }
}

TEST_F(WatchTest, APortThatAppearsLaterIsWatchedFromThen)
{
    // COM16 has no ports/ link at the start: the link made later takes the port over.
    wxRemoveFile(ports.folder() + "/ports/com16");
    setup.ports = {5, 16};
    start();
    // Waits until two states have been reported, then lets the watch go on for a while with no
    // device behind COM16, so that the card really comes to a running watch.
    ASSERT_TRUE(log.waitFor([](const auto& e) {
        return std::count_if(e.begin(), e.end(), [](const CardEvent& s) { return s.kind == CardEvent::Kind::state; })
               == 2;
    }));
    std::this_thread::sleep_for(1500ms);
    ports.addCard(16);
    const auto plugged = std::chrono::steady_clock::now();
    ASSERT_TRUE(log.waitFor([](const auto& e) {
        return std::any_of(e.begin(), e.end(), [](const CardEvent& s) { return s.kind == CardEvent::Kind::started; });
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - plugged, 2500ms) << "the update starts soon after the card came";
    ASSERT_TRUE(log.waitFor([](const auto& e) { return endedCards(e) == 1; }));
    EXPECT_EQ(log.outcomes().at(0).result, CardResult::ok);
    EXPECT_EQ(str(log.outcomes().at(0).port), "COM16");
    bool present = false;
    EXPECT_EQ(lastState(log.events(), "COM5", &present), SocketState::empty);
    EXPECT_FALSE(present) << "no device behind COM5";
}

TEST_F(WatchTest, AStopMidUpdateTellsTheCardItFailedAndEndsItInterrupted)
{
    varnosim::Options paced;
    paced.paced = true;
    varnosim::Simulator& card = ports.addCard(7, paced);
    setup.ports = {7};
    start();
    // Progress above zero means that part of the image has gone over, so the stop falls in the
    // middle of the update and not before it.
    ASSERT_TRUE(log.waitFor([](const auto& e) {
        return std::any_of(e.begin(), e.end(),
                           [](const CardEvent& s) { return s.kind == CardEvent::Kind::progress && s.done > 0; });
    }));
    finish();

    ASSERT_EQ(log.outcomes().size(), 1u);
    EXPECT_EQ(log.outcomes()[0].result, CardResult::interrupted);
    EXPECT_EQ(card.state().finishResult, '1') << "told 'q' '1'";
    // Read after finish() has joined the watch, so nothing more can be sent. The closing q and 1
    // must be the very last bytes to the card; the simulator's finishResult shows that they also
    // arrived.
    const std::vector<uint8_t> sent = sentTo[7].bytes();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], 'q');
    EXPECT_EQ(sent.back(), '1');
    // An interrupted card has a result of its own but is counted among the failed ones.
    EXPECT_EQ(summary.totals.failed, 1u);
}

// An operator quicker than two probes: the card is taken out of its fixed socket and the
// next one put in a moment later. The updated card ran its new firmware; the bootloader that
// answers now is the next card, and it is updated, not passed over as the same one.
TEST_F(WatchTest, TheNextCardPutInAtOnceIsNotMistakenForTheOneTakenOut)
{
    varnosim::Options options;
    options.socket = varnosim::Socket::Fixed;
    varnosim::Simulator& socket = ports.addCard(1, options);
    setup.ports = {1};
    start();
    ASSERT_TRUE(log.waitFor([](const auto& e) { return endedCards(e) == 1; }));
    // The end of a card is reported before its port goes over to waiting for removal, so the test
    // waits for both. Only then does taking the card out fall into the time when the watch looks
    // for a removal.
    ASSERT_TRUE(log.waitFor([](const auto& e) { return lastState(e, "COM1") == SocketState::waitingForRemoval; }));
    ASSERT_TRUE(socket.takeOut());
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(socket.putIn());
    ASSERT_TRUE(log.waitFor([](const auto& e) { return endedCards(e) == 2; }));
    const std::vector<CardOutcome> outcomes = log.outcomes();
    EXPECT_EQ(outcomes.at(1).result, CardResult::ok) << str(outcomes.at(1).problem);
    // Two serial numbers show that the second update went to another card and wasn't the first one
    // done again.
    EXPECT_NE(outcomes.at(0).serial, outcomes.at(1).serial);
}
