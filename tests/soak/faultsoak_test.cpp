// Many firmware updates and workshop-field exchanges against one simulated card, each with
// a fault drawn at random from a fixed seed: every run must end the way its fault dictates,
// within the time its waits allow, and the runs together must leave no thread and no file
// descriptor behind.
#include "card/workshopdata.h"
#include "firmware/firmwareloader.h"
#include "firmware/updatesequence.h"
#include "serial/com_posix.h"
#include "tests/firmware/recorder.h"
#include "tests/firmware/updatefixture.h"
#include "tests/soak/processresources.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kBlocks = 16;   // the 4 KiB test image in 256-byte pages

enum class Job { Update, Read, Write };

// A fault and what it must lead to. "{k}" in the fault is replaced by a random block
// number (updates) or field number (exchanges); failsAtField says whether the exchange
// must stop at that field. The budget is the sum of the waits the fault costs, plus slack.
struct Case
{
    Job job;
    std::string fault;
    // Checked for updates alone; the Read and Write rows carry Updated as a filler and are judged
    // by failsAtField.
    UpdateOutcome outcome = UpdateOutcome::Updated;
    bool failsAtField = false;
    // For the update cut off by a hang-up, two waits of 10 s and 3 s of slack give 23000 ms.
    milliseconds budget{2000};
    int runs = 1;
};

const std::vector<Case> kCases = {
    {Job::Update, "", UpdateOutcome::Updated, false, milliseconds(3000), 3},
    {Job::Update, "id-extra", UpdateOutcome::NoBootloader, false, milliseconds(2000), 3},
    {Job::Update, "noise=GETID", UpdateOutcome::NoBootloader, false, milliseconds(2000), 3},
    {Job::Update, "reply=s:1E9706", UpdateOutcome::IncompatibleDevice, false, milliseconds(2000), 3},
    {Job::Update, "reply=A@{k}:3F", UpdateOutcome::ProgrammingFailed, false, milliseconds(3000), 3},
    {Job::Update, "delay=A@{k}:300", UpdateOutcome::Updated, false, milliseconds(3500), 3},
    {Job::Update, "reply=X:3F", UpdateOutcome::Updated, false, milliseconds(3000), 3},
    {Job::Update, "reply=x:3F", UpdateOutcome::Updated, false, milliseconds(3000), 3},
    {Job::Update, "reply=x:4E", UpdateOutcome::CrcCheckFailed, false, milliseconds(3000), 3},
    // One silent second each: the identification's or the signature's next byte.
    {Job::Update, "silent", UpdateOutcome::NoBootloader, false, milliseconds(3000), 1},
    {Job::Update, "reply=s:1E97", UpdateOutcome::IncompatibleDevice, false, milliseconds(3000), 1},
    // The identification without ETX ends after a silent second with all its characters.
    {Job::Update, "no-etx=GETID", UpdateOutcome::Updated, false, milliseconds(4000), 1},
    // Unplugged while programming: the block's ack and then the finish's ack wait 10 s each.
    {Job::Update, "hangup=A@{k}", UpdateOutcome::ProgrammingFailed, false, milliseconds(23000), 1},

    {Job::Read, "", UpdateOutcome::Updated, false, milliseconds(1000), 4},
    {Job::Read, "noise=OF{k}R", UpdateOutcome::Updated, false, milliseconds(1000), 4},
    {Job::Read, "no-etx=OF{k}R@1", UpdateOutcome::Updated, false, milliseconds(1500), 2},
    {Job::Read, "no-reply=OF{k}R@1,2", UpdateOutcome::Updated, false, milliseconds(2000), 2},
    {Job::Read, "no-reply=OF{k}R", UpdateOutcome::Updated, true, milliseconds(2500), 2},
    {Job::Read, "hangup=OF{k}R", UpdateOutcome::Updated, true, milliseconds(2500), 2},

    {Job::Write, "", UpdateOutcome::Updated, false, milliseconds(1000), 4},
    {Job::Write, "nak=OF{k}W@1,2", UpdateOutcome::Updated, false, milliseconds(1000), 4},
    {Job::Write, "nak=OF{k}W", UpdateOutcome::Updated, true, milliseconds(1000), 4},
    {Job::Write, "no-reply=OF{k}W@1", UpdateOutcome::Updated, false, milliseconds(2000), 1},
    {Job::Write, "stop-at=OF{k}W", UpdateOutcome::Updated, true, milliseconds(4000), 1},
    {Job::Write, "hangup=OF{k}W", UpdateOutcome::Updated, true, milliseconds(4000), 1},
};

// For field 3, nak=OF{k}W@1,2 becomes nak=OF3W@1,2. A fault without {k} comes back unchanged, and
// only the first {k} is replaced.
std::string withTarget(std::string fault, int k)
{
    const std::size_t at = fault.find("{k}");
    if (at != std::string::npos)
        fault.replace(at, 3, std::to_string(k));
    return fault;
}

class CollectingSink : public WorkshopReadSink
{
public:
    void identified(const wxString& cardModel, const wxString& cardSerial) override
    {
        model = std::string(cardModel.mb_str());
        serial = std::string(cardSerial.mb_str());
    }
    void fieldRead(size_t index, const wxString& value) override
    {
        values.push_back(std::string(value.mb_str()));
        // The value is stored first, so index 0 must meet a size of 1; a skipped, repeated or
        // reordered field fails here.
        EXPECT_EQ(index + 1, values.size());
    }

    std::string model;
    std::string serial;
    std::vector<std::string> values;
};

// One fixture carries all runs: the card and its stored fields live on from run to run, and
// m_fields mirrors them. A write updates the mirror as far as the card should have acknowledged
// it, and later reads are compared with it.
class FaultSoak : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordingObserver loading;
        std::ifstream stream;
        // Fills m_image and m_header once for all updates. A fatal failure here keeps the test
        // body from running, so update may rely on m_header.
        ASSERT_EQ(loadFirmwareFile(writeFile(m_dir, "soak.frw", simFirmwareFile()), stream, m_image, m_header, loading),
                  FirmwareLoadResult::Loaded);
    }

    void run(const Case& c, const std::string& fault, int k)
    {
        varnosim::Simulator& card = m_ports->card(1);
        // A hangup fault leaves the card stopped, so the next run has to plug it in again; this
        // happens before the clock starts and costs no budget.
        if (!card.running()) {
            std::string error;
            ASSERT_TRUE(card.start(&error)) << "after a hang-up the adapter comes back: " << error;
        }
        // An empty fault text becomes an empty list, which clears what the run before had set.
        ASSERT_TRUE(card.setFaults(fault.empty() ? std::vector<std::string>{} : std::vector<std::string>{fault}));
        const auto start = Clock::now();
        switch (c.job) {
        case Job::Update: update(c); break;
        case Job::Read: read(c, static_cast<size_t>(k)); break;
        case Job::Write: write(c, static_cast<size_t>(k)); break;
        }
        EXPECT_LT(Clock::now() - start, c.budget) << "no run may hang";
    }

    void update(const Case& c)
    {
        wxLogNull quiet;   // the steps' reports repeat what the outcome says
        RecordingObserver observer;
        // The lambda makes a new com_posix on the simulated port names each time it is called, so
        // the update works on a port object of its own.
        EXPECT_EQ(updateFirmware([this](uint8_t) { return std::make_unique<com_posix>(nullptr, m_ports->names()); }, *m_header, observer,
                                 {1, 1}),
                  c.outcome);
        EXPECT_TRUE(com_posix(nullptr, m_ports->names()).openPort(1, 38400, 8, 0, 0, 0)) << "the update closes the port";
    }

    void read(const Case& c, size_t k)
    {
        com_posix port(nullptr, m_ports->names());
        ASSERT_TRUE(port.openPort(1, 2400, 8, 0, 0, 0));
        CollectingSink sink;
        EXPECT_EQ(readWorkshopFields(port, sink), !c.failsAtField);
        // All faults of the Read rows aim at OF{k}R, so model and serial must arrive even in a run
        // that fails.
        EXPECT_EQ(sink.model, varnosim::kDefaultModel);
        EXPECT_EQ(sink.serial, varnosim::kDefaultSerial);
        // k is both the failing field and the number of fields read before it: with k = 3 the
        // values are fields 0, 1 and 2, with k = 0 there are none.
        const size_t got = c.failsAtField ? k : kWorkshopFieldCount;
        EXPECT_EQ(sink.values, std::vector<std::string>(m_fields.begin(), m_fields.begin() + static_cast<long>(got)))
            << "the fields before the failing one arrive, the rest do not";
    }

    void write(const Case& c, size_t k)
    {
        com_posix port(nullptr, m_ports->names());
        ASSERT_TRUE(port.openPort(1, 2400, 8, 0, 0, 0));
        WorkshopValues values;
        std::array<std::string, kWorkshopFieldCount> sent;
        for (size_t i = 0; i < kWorkshopFieldCount; ++i) {
            // One random letter repeated 0 to kWorkshopFieldLength times: the + 1 lets the full
            // length occur, and a length of 0 writes an empty field.
            sent[i] = std::string(m_random() % (kWorkshopFieldLength + 1), static_cast<char>('a' + m_random() % 26));
            values[i] = wxString(sent[i]);
        }
        // Starts past the last index, so a failing write that leaves it untouched cannot match k.
        size_t failedAt = kWorkshopFieldCount;
        EXPECT_EQ(writeWorkshopFields(port, values, failedAt), !c.failsAtField);
        const size_t written = c.failsAtField ? k : kWorkshopFieldCount;
        if (c.failsAtField) {
            EXPECT_EQ(failedAt, k);
        }
        // Fields from k on were not acknowledged and keep their old text. With k = 2 only sent[0]
        // and sent[1] enter the mirror; a write that succeeds replaces all of it.
        std::copy(sent.begin(), sent.begin() + static_cast<long>(written), m_fields.begin());
        port.closePort();
        // A card that was unplugged kept what it stored before.
        EXPECT_EQ(m_ports->card(1).state().fields, m_fields) << "the card holds what was acknowledged";
    }

    // The same generator feeds the shuffle, the targets and the field texts, so one more draw
    // anywhere changes all that follows.
    std::mt19937 m_random{20240508};
    TempDir m_dir;
    std::vector<uint8_t> m_image;
    std::optional<FirmwareHeader> m_header;
    std::unique_ptr<SimulatedPorts> m_ports;
    std::array<std::string, kWorkshopFieldCount> m_fields;
};

TEST_F(FaultSoak, EveryFaultEndsAsItMustAndLeavesNothingBehind)
{
    // Measured before the simulated ports exist and again after they are destroyed, so what they
    // own themselves is not counted as a leak.
    const ProcessResources before = processResources();
    {
        m_ports = std::make_unique<SimulatedPorts>();
        m_ports->addCard(1);
        for (size_t i = 0; i < kWorkshopFieldCount; ++i) {
            m_fields[i] = "field " + std::to_string(i);
        }
        varnosim::CardState state = m_ports->card(1).state();
        state.fields = m_fields;
        m_ports->card(1).setState(state);

        // The pointers lead into kCases, which outlives the test, so shuffling moves no cases.
        std::vector<const Case*> schedule;
        for (const Case& c : kCases)
            schedule.insert(schedule.end(), static_cast<size_t>(c.runs), &c);
        std::shuffle(schedule.begin(), schedule.end(), m_random);
        for (const Case* c : schedule) {
            // Blocks count from 1, as A@1 is the first block sent, but fields from 0, as in OF0,
            // so the two ranges differ: 1 to 16 and 0 to the field count less one.
            const int k = c->job == Job::Update ? std::uniform_int_distribution<int>(1, kBlocks)(m_random)
                                                : std::uniform_int_distribution<int>(0, static_cast<int>(kWorkshopFieldCount) - 1)(m_random);
            const std::string fault = withTarget(c->fault, k);
            SCOPED_TRACE("fault \"" + fault + "\"");
            run(*c, fault, k);
            // A failed ASSERT in run or its helpers leaves just that function, so the loop has to
            // ask before it goes on.
            if (HasFatalFailure())
                return;
        }
        m_ports.reset();
    }
    const ProcessResources after = processResources();
    EXPECT_EQ(after.threads, before.threads);
    EXPECT_EQ(after.descriptors, before.descriptors);
}

} // namespace
