// The update sequence through the real serial port against simulated cards.
#include "card/cancellation.h"
#include "firmware/firmwareloader.h"
#include "firmware/updatesequence.h"
#include "serial/com_posix.h"
#include "tests/firmware/recorder.h"
#include "tests/firmware/updatefixture.h"
#include "tests/support/rowname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

// Runs updateFirmware over serial ports linked to simulated cards and compares what came out on
// each side. The fixture builds a firmware file, loads it into a header, hands the update a
// factory of traced ports, and afterwards holds the observer's lines, gauge, status and facts, the
// bytes sent to each port, and the card's own state. Tests add their cards and faults first, then
// call update(), because the run is over when it returns. The stop tests call updateFirmware
// themselves, since they need an observer that raises a cancel flag.
const std::vector<uint8_t> kGetId = {0x02, 'G', 'E', 'T', 'I', 'D', 0x03};

// The eight lines logged up to a good erase when the first card is on COM3. Tests append what
// follows; COM1 and COM2 appear because their links exist but lead nowhere.
const Lines kFoundOnCom3 = {"Scanning COM ports...",
                            "Scanning COM1",
                            "Scanning COM2",
                            "Scanning COM3",
                            "Found compatible boot on COM3!",
                            "Boot version 1.0.2",
                            "Checking device signature: OK!",
                            "Erasing application sector: OK!"};

// The left list is taken by value, so appending leaves shared constants such as kFoundOnCom3 as
// they were.
Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The whole log of a scan that finds nothing: 18 lines, the heading, one for each of the 16 ports
// the fixture links, and the verdict.
Lines scanOfAllPorts()
{
    Lines lines = {"Scanning COM ports..."};
    for (int n = 1; n <= 16; ++n)
        lines.push_back("Scanning COM" + std::to_string(n));
    return lines + Lines{"No supported boot found!"};
}

class UpdateTest : public ::testing::Test
{
protected:
    void SetUp() override { m_file = simFirmwareFile(); }

    // The loader reports to an observer of its own. Its lines would otherwise come first in
    // observer.lines, which the tests compare as a whole or by index.
    void loadFile()
    {
        RecordingObserver loading;
        std::ifstream stream;
        ASSERT_EQ(loadFirmwareFile(writeFile(m_dir, "update.frw", m_file), stream, m_image, m_header, loading),
                  FirmwareLoadResult::Loaded);
    }

    // Loads the file, runs the update and then opens every port that has a card once more. A port
    // the update had left open would make that reopening fail, so each test using this helper also
    // checks the release, whatever the outcome was.
    UpdateOutcome update()
    {
        loadFile();
        const UpdateOutcome outcome = updateFirmware(tracedPorts(), *m_header, observer);
        for (int n = 1; n <= 16; ++n) {
            if (ports.hasCard(n) && n != hungUpPort) {
                EXPECT_TRUE(com_posix(nullptr, ports.names()).openPort(static_cast<uint8_t>(n), 38400, 8, 0, 0, 0))
                    << "every end closes COM" << n;
            }
        }
        return outcome;
    }

    // Ports whose bytes sent land in sentTo.
    PortFactory tracedPorts()
    {
        // operator[] makes the record on a port's first use. A std::map never moves its elements,
        // so the pointer given to one port stays good while records for others are added, and the
        // fixture keeps the map alive beyond the ports.
        return [this](uint8_t number) {
            auto port = std::make_unique<com_posix>(nullptr, ports.names());
            port->setTrace(&sentTo[number]);
            return port;
        };
    }

    // The last bytes the program sent to COMn.
    std::vector<uint8_t> lastSent(size_t count, int n = 3) const
    {
        // at() throws for a port the factory was never asked for, so a test cannot mistake an
        // untouched port for one that was sent nothing.
        const std::vector<uint8_t> all = sentTo.at(n).bytes();
        // The count is clamped to what was sent. With 7 bytes recorded and 10 wanted, all 7 are
        // returned and the caller's comparison fails, instead of the iterator running before the
        // start.
        return std::vector<uint8_t>(all.end() - static_cast<long>(std::min(count, all.size())), all.end());
    }

    // 4096 is the default image size of simFirmwareFile, which SetUp uses; another size there
    // needs the same change here.
    std::vector<uint8_t> image() const { return std::vector<uint8_t>(m_header->image(), m_header->image() + 4096); }

    TempDir m_dir;
    SimulatedPorts ports;
    std::vector<uint8_t> m_file;
    std::vector<uint8_t> m_image;
    std::optional<FirmwareHeader> m_header;
    // Keyed by COM number. An entry appears when the factory makes that port, or when a test reads
    // it with operator[].
    std::map<int, SentBytes> sentTo;
    // A card that hung up leaves no device to reopen.
    int hungUpPort = 0;
    // Receives only what the update itself reports.
    RecordingObserver observer;
    ReportLog reports;
};

} // namespace

TEST_F(UpdateTest, ProgramsTheImageFoundOnCom3AndTheCardRunsIt)
{
    varnosim::Simulator& card = ports.addCard(3);
    ASSERT_EQ(update(), UpdateOutcome::Updated);

    EXPECT_EQ(observer.lines, (kFoundOnCom3 + Lines{"Programming Flash application sector: OK!",
                                                    "Writing application section CR: OK!",
                                                    "Checking application section CRC: OK!",
                                                    "Device firmware updated successfully!"}));
    EXPECT_EQ(observer.statusText, "Device firmware updated successfully!");
    EXPECT_EQ(observer.portText, "");
    EXPECT_EQ(observer.gaugeRange, 16) << "4096 bytes in pages of 256";
    EXPECT_EQ(observer.gaugeValue, 16);
    EXPECT_EQ(reports.at(wxLOG_Error), Lines{});
    // The report log keeps the start and the end of a long step as two entries, where
    // observer.lines ends up with one finished line for it: "Erasing application sector..." and
    // "Application sector erased" here, "Erasing application sector: OK!" there.
    EXPECT_EQ(reports.at(wxLOG_Message),
              (Lines{"Found 'VRNBOOT' on COM3!", "Checking device signature: OK!", "Erasing application sector...",
                     "Application sector erased", "Programming Flash application sector...",
                     "Flash application section programmed!", "Writing application section CR: OK!",
                     "Checking application section CRC: OK!", "Device firmware updated successfully!"}));
    // The status text is overwritten by each later step, so the identification can only be found
    // in the history.
    const std::vector<std::string>& history = observer.statusHistory;
    EXPECT_NE(std::find(history.begin(), history.end(), "Found 'VRNBOOT' version 1.0.2 on COM3!"), history.end());
    EXPECT_TRUE(observer.facts.verified);
    EXPECT_EQ(observer.facts.eraseConfirmed, true);
    EXPECT_EQ(str(observer.facts.bootVersion), "1.0.2");
    EXPECT_EQ(str(observer.facts.signature), "1E 97 05");
    EXPECT_EQ(str(observer.facts.problem), "");

    const varnosim::CardState state = card.state();
    EXPECT_EQ(std::vector<uint8_t>(state.flash.begin(), state.flash.begin() + 4096), image());
    // Index 4096 is the first byte behind the image; a seventeenth page written by mistake would
    // show here.
    EXPECT_EQ(state.flash[4096], 0xFF) << "the rest of the section stays erased";
    // The character that followed 'q': '0' after success, '1' after failure. A card that was never
    // told keeps the number 0, which is a different value from the character '0'.
    EXPECT_EQ(state.finishResult, '0');
    EXPECT_EQ(lastSent(2), (std::vector<uint8_t>{'q', '0'}));
}

TEST_F(UpdateTest, WithoutABootloaderEveryPortIsTriedAtNoCost)
{
    const auto start = Clock::now();
    EXPECT_EQ(update(), UpdateOutcome::NoBootloader);
    // One silent port costs at least a second, so a single wait on a port that did not open would
    // already break this limit.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500)) << "ports that do not open cost nothing";
    EXPECT_EQ(observer.lines, scanOfAllPorts());
    EXPECT_EQ(observer.statusText, "No supported boot found!");
    EXPECT_EQ(reports.at(wxLOG_Error), Lines{"No supported boot found!"});
    // Ports are counted here, not blocks. The 16 happens to equal the number of blocks in the test
    // image, but no block was sent.
    EXPECT_EQ(observer.gaugeRange, 16);
    EXPECT_EQ(observer.gaugeValue, 16);
    EXPECT_EQ(observer.portText, "");
}

TEST_F(UpdateTest, ABootloaderOnTwoPortsTheLowerIsTakenAndTheOtherOnlyAsked)
{
    // The higher port gets its card first, so the order in which the cards were made cannot
    // explain why COM2 wins.
    ports.addCard(6);
    ports.addCard(2);
    ASSERT_EQ(update(), UpdateOutcome::Updated);
    EXPECT_EQ(observer.lines[3], "Found compatible boot on COM2!");
    EXPECT_EQ(ports.card(2).state().finishResult, '0');
    // COM6 was asked although COM2 already had the answer, so the requests go out ahead of the
    // verdicts. The exact comparison also proves that no closing 'q' was sent to it.
    EXPECT_EQ(sentTo[6].bytes(), kGetId) << "the port not chosen hears the request and nothing else";
    // The number 0, not the character: this card was told neither success nor failure.
    EXPECT_EQ(ports.card(6).state().finishResult, 0);
}

TEST_F(UpdateTest, SilentPortsAreWaitedForOnceAndReportedInTurn)
{
    // These cards open like any other and take the request but do not answer, unlike the dangling
    // links, which fail to open.
    for (int n = 1; n <= 4; ++n)
        ports.addCard(n).setFaults(std::vector<std::string>{"silent"});
    ports.addCard(5);
    const auto start = Clock::now();
    ASSERT_EQ(update(), UpdateOutcome::Updated);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1000)) << "COM1 is judged on its whole time-out";
    // The limit covers the programming on COM5 too. Waiting for the four ports one after another
    // would take about four seconds, and even two waits would exceed it.
    EXPECT_LT(took, std::chrono::milliseconds(1900)) << "one time-out for the four silent ports, not four";

    const Lines scan = {"Scanning COM ports...", "Scanning COM1", "Scanning COM2", "Scanning COM3",
                        "Scanning COM4",         "Scanning COM5", "Found compatible boot on COM5!"};
    EXPECT_EQ(Lines(observer.lines.begin(), observer.lines.begin() + 7), scan);
    // Entry k is the gauge value at the moment line k was logged. COM1 is announced at 0, and COM5
    // at 4 because four ports have been judged by then; the "Found" line already sees the gauge
    // set back to 0 for programming.
    EXPECT_EQ(std::vector<int>(observer.gaugeAtLine.begin(), observer.gaugeAtLine.begin() + 7),
              (std::vector<int>{0, 0, 1, 2, 3, 4, 0}))
        << "the gauge counts the ports judged, then restarts for the blocks";
    const Lines statuses = {"Scanning COM ports...", "Scanning COM1", "Scanning COM2", "Scanning COM3",
                            "Scanning COM4", "Scanning COM5"};
    EXPECT_EQ(Lines(observer.statusHistory.begin(), observer.statusHistory.begin() + 6), statuses);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(sentTo[n].bytes(), kGetId) << "COM" << n;
}

TEST_F(UpdateTest, ASilentPortCostsASecondBeforeTheBootloaderFurtherOn)
{
    // Only COM2 makes the scan wait; COM1, COM3 and COM4 do not open at all.
    ports.addCard(2, {}).setFaults(std::vector<std::string>{"silent"});
    ports.addCard(5);
    const auto start = Clock::now();
    ASSERT_EQ(update(), UpdateOutcome::Updated);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(1000));
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    ASSERT_GE(observer.lines.size(), 7u);
    EXPECT_EQ(observer.lines[6], "Found compatible boot on COM5!");
    EXPECT_EQ(observer.lines[5], "Scanning COM5");
    // Ports that do not open move the gauge as well: it stands at 4 although just one of the four
    // was waited for.
    EXPECT_EQ(observer.gaugeAtLine[5], 4) << "four ports tried before COM5";
    EXPECT_EQ(ports.card(5).state().finishResult, '0');
}

TEST_F(UpdateTest, AnIdentificationWithAnExtraCharacterIsNotTheBootloader)
{
    // The right answer with one character behind it. The identification has to match as a whole; a
    // comparison of its beginning would accept this card and go on to erase it.
    ports.addCard(3).setFaults(std::vector<std::string>{"id-extra:X"});
    EXPECT_EQ(update(), UpdateOutcome::NoBootloader);
    EXPECT_EQ(observer.lines, scanOfAllPorts());
    EXPECT_EQ(sentTo[3].bytes(), kGetId) << "nothing follows the request";
}

namespace {

// One row of the table: the card and its faults go in, the remaining fields are what the observer,
// the wire and the card must show afterwards. The test copies none of them into code, so a new
// case needs only a new row.
struct FailureCase
{
    const char* name;
    // Left empty, the card has the signature the file expects, and addCard gives it the version
    // 1.0.2.
    varnosim::Options card;
    std::vector<std::string> faults;
    UpdateOutcome outcome;
    Lines lines;
    std::string status;
    // The port stays named after a failure and is cleared after an update that ended well.
    std::string portText;
    // The end of the conversation. Its length decides how many of the bytes sent are compared, so
    // a row lists only as many as it needs.
    std::vector<uint8_t> lastSent;
    // The number 0 when the update ended before any 'q' was sent, as with a wrong signature;
    // otherwise the character '0' or '1'.
    char finishResult;
    // What the update hands its observer at the end.
    bool verified;
    // Empty for every row whose outcome is Updated, even when the image was not verified: that is
    // told by verified and by the log.
    std::string problem;
};

// Differs from the file's 1E 97 05 in the last two bytes, so the update has to stop before the
// erase.
varnosim::Options otherSignature()
{
    varnosim::Options options;
    options.signature = {0x1E, 0x95, 0x0F};
    return options;
}

const char* const kNotVerified = "The card did not check the written image: the update is not verified.";
const char* const kEraseNotConfirmed = "The card did not confirm the erase.";

// Up to the erase's line, which the case adds.
const Lines kFoundBeforeErase(kFoundOnCom3.begin(), kFoundOnCom3.end() - 1);

// A fault such as "reply=A@2:3F" replaces the card's answer to the second 'A' by the byte 3F;
// without "@2" no occurrence is picked. Block 2 begins at (2 - 1) * 256 = 0x00100, the address in
// the expected text. When 'X' is refused, the sequence sends 'q' '1' and then 'q' '0', and the
// card keeps the last, hence the '0' in that row. The rows use kFoundOnCom3 and kFoundBeforeErase,
// which must stay defined above the table to be initialised before it.
const FailureCase kFailures[] = {
    {"signature mismatch", otherSignature(), {}, UpdateOutcome::IncompatibleDevice,
     {"Scanning COM ports...", "Scanning COM1", "Scanning COM2", "Scanning COM3", "Found compatible boot on COM3!",
      "Checking device signature: FAILED!"},
     "Found incompatible device 'VRNBOOT' version 1.0.2 on COM3! Aborting...", "COM3", {'s'}, 0, false,
     "Device signature 1E 95 0F, the file expects 1E 97 05; boot version 1.0.2"},
    {"signature cut short", {}, {"reply=s:1E97"}, UpdateOutcome::IncompatibleDevice,
     {"Scanning COM ports...", "Scanning COM1", "Scanning COM2", "Scanning COM3", "Found compatible boot on COM3!",
      "Checking device signature: FAILED!"},
     "Found incompatible device 'VRNBOOT' version 1.0.2 on COM3! Aborting...", "COM3", {'s'}, 0, false,
     "The device signature could not be read (only 1E 97 came), the file expects 1E 97 05; boot version 1.0.2"},
    {"second block not acknowledged", {}, {"reply=A@2:3F"}, UpdateOutcome::ProgrammingFailed,
     kFoundOnCom3 + Lines{"Programming Flash application sector: FAILED!"},
     "Flash application sector programming failed!", "COM3", {'q', '1'}, '1', false,
     "Block 2 of 16 (flash address 0x00100) was not acknowledged: the card refused it; boot version 1.0.2; the card is erased: run the update again"},
    {"CRC write not acknowledged", {}, {"reply=X:3F"}, UpdateOutcome::Updated,
     kFoundOnCom3 + Lines{"Programming Flash application sector: OK!",
                          "Checking application section CRC: NOT SUPPORTED!", "Device firmware updated successfully!",
                          kNotVerified},
     "Device firmware updated successfully!", "", {'q', '1', 'q', '0'}, '0', false, ""},
    {"CRC check not supported", {}, {"reply=x:3F"}, UpdateOutcome::Updated,
     kFoundOnCom3 + Lines{"Programming Flash application sector: OK!", "Writing application section CR: OK!",
                          "Checking application section CRC...", "Device firmware updated successfully!",
                          kNotVerified},
     "Device firmware updated successfully!", "", {'x', 'q', '0'}, '0', false, ""},
    {"CRC check answered wrongly", {}, {"reply=x:4E"}, UpdateOutcome::CrcCheckFailed,
     kFoundOnCom3 + Lines{"Programming Flash application sector: OK!", "Writing application section CR: OK!",
                          "Checking application section CRC: FAILED!", "Device firmware update FAILED!"},
     "Flash CRC check failed!", "COM3", {'x', 'q', '1'}, '1', false,
     "The card found the application CRC wrong (it answered 'N'); boot version 1.0.2; the card is erased: run the update again"},
    // The client answers true to every erase: the line keeps its "OK!", the next one tells.
    {"erase refused, CRC check not supported", {}, {"reply=E:3F", "reply=x:3F"}, UpdateOutcome::Updated,
     kFoundBeforeErase + Lines{"Erasing application sector: OK!", kEraseNotConfirmed,
                               "Programming Flash application sector: OK!", "Writing application section CR: OK!",
                               "Checking application section CRC...", "Device firmware updated successfully!",
                               kNotVerified},
     "Device firmware updated successfully!", "", {'x', 'q', '0'}, '0', false, ""},
    {"erase refused, CRC check good", {}, {"reply=E:3F"}, UpdateOutcome::Updated,
     kFoundBeforeErase + Lines{"Erasing application sector: OK!", kEraseNotConfirmed,
                               "Programming Flash application sector: OK!", "Writing application section CR: OK!",
                               "Checking application section CRC: OK!", "Device firmware updated successfully!"},
     "Device firmware updated successfully!", "", {'x', 'q', '0'}, '0', true, ""},
};

// GoogleTest finds this overload by the argument's type and prints the row's name in its messages
// instead of dumping the bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class UpdateFailures : public UpdateTest, public ::testing::WithParamInterface<FailureCase>
{
};

} // namespace

TEST_P(UpdateFailures, EndWithTheirTextsAndTellTheBootloader)
{
    const FailureCase& c = GetParam();
    // The faults must be set before update(), since the card answers its first command during the
    // scan.
    ports.addCard(3, c.card).setFaults(c.faults);
    EXPECT_EQ(update(), c.outcome);
    EXPECT_EQ(observer.lines, c.lines);
    EXPECT_EQ(observer.statusText, c.status);
    EXPECT_EQ(observer.portText, c.portText);
    // For the signature rows this is 's' alone: nothing was erased, and nothing more is sent after
    // the refusal.
    EXPECT_EQ(lastSent(c.lastSent.size()), c.lastSent);
    EXPECT_EQ(ports.card(3).state().finishResult, c.finishResult);
    // The observer is told of the end exactly once, on success as well as on failure.
    EXPECT_EQ(observer.updatesEnded, 1);
    EXPECT_EQ(observer.facts.verified, c.verified);
    EXPECT_EQ(str(observer.facts.problem), c.problem);
    // Only a block write that failed names its block; the refused one here is the second.
    EXPECT_EQ(observer.facts.failedBlock.block, c.outcome == UpdateOutcome::ProgrammingFailed ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Update, UpdateFailures, ::testing::ValuesIn(kFailures), RowName());

TEST_F(UpdateTest, AHangUpWhileProgrammingEndsTheRunAsFailed)
{
    ports.addCard(3).setFaults(std::vector<std::string>{"hangup=A@3"});
    // Set before update(), whose closing check would otherwise try to reopen a device that has
    // gone.
    hungUpPort = 3;
    EXPECT_EQ(update(), UpdateOutcome::ProgrammingFailed);
    EXPECT_EQ(observer.lines, (kFoundOnCom3 + Lines{"Programming Flash application sector: FAILED!"}));
    EXPECT_EQ(observer.statusText, "Flash application sector programming failed!");
    EXPECT_EQ(observer.gaugeValue, 2) << "two blocks were acknowledged";
    EXPECT_EQ(reports.at(wxLOG_Error), (Lines{"Writing Flash page failed!", "Device firmware update FAILED!"}));
    EXPECT_EQ(str(observer.facts.problem), "Block 3 of 16 (flash address 0x00200) was not acknowledged: the line was "
                                           "lost (the card or its adapter hung up); boot version 1.0.2; the card is erased: run the update again");
    EXPECT_EQ(observer.facts.failedBlock.block, 3);
    // Blocks are numbered from 1 and addresses start at 0: (3 - 1) * 0x100 = 0x200.
    EXPECT_EQ(observer.facts.failedBlock.address, 0x200);
    EXPECT_EQ(observer.facts.failedBlock.answer, AckAnswer::LineLost);
}

TEST_F(UpdateTest, StrayCarriageReturnsBetweenCommandsAreThrownAwayAndTraced)
{
    // Each CR arrives right behind an acknowledgement, while nothing more is awaited: taken
    // for the next command's ack, it would put every later answer one step late.
    varnosim::Simulator& card = ports.addCard(3);
    // Three faults add a single CR and the one on block 16 adds two. Block 16 is the last, so its
    // stray bytes lie directly before the 'X' command.
    card.setFaults(std::vector<std::string>{"trail=V", "trail=A@3", "trail=A@16:0D0D", "trail=X"});
    ASSERT_EQ(update(), UpdateOutcome::Updated);
    EXPECT_TRUE(observer.facts.verified);
    EXPECT_EQ(observer.gaugeValue, 16);
    const varnosim::CardState state = card.state();
    EXPECT_EQ(std::vector<uint8_t>(state.flash.begin(), state.flash.begin() + 4096), image());
    EXPECT_EQ(state.finishResult, '0');
    const std::vector<std::string> notes = sentTo[3].notes();
    // rfind with position 0 can match only at the start, so this counts the notes that begin with
    // "discard ".
    const auto discards = std::count_if(notes.begin(), notes.end(), [](const std::string& note) {
        return note.rfind("discard ", 0) == 0;
    });
    // Five stray bytes make four notes, because the two behind block 16 are thrown away together.
    EXPECT_EQ(discards, 4) << "after 'V', block 3, block 16 and 'X'";
    EXPECT_NE(std::find(notes.begin(), notes.end(), "discard 2 unasked bytes: 0D 0D  <CR><CR>"), notes.end());
}

namespace {

// Requests the stop the moment a given line is logged, as Ctrl-C would at that point.
class StoppingObserver : public RecordingObserver
{
public:
    explicit StoppingObserver(std::string at) : m_at(std::move(at)) {}

    // The line is recorded before the stop is requested, so the line that triggers it is itself in
    // lines. The whole line has to match: "Scanning COM1" does not trigger on "Scanning COM10".
    void log(const wxString& line) override
    {
        RecordingObserver::log(line);
        if (str(line) == m_at)
            stop.request();
    }

    // updateFirmware gets the address of this flag, so the observer has to live until the call
    // returns.
    CancelFlag stop;

private:
    std::string m_at;
};

} // namespace

TEST_F(UpdateTest, AStopDuringProgrammingEndsAfterTheBlockOnTheWireAndTellsTheBootloader)
{
    varnosim::Simulator& card = ports.addCard(3);
    loadFile();
    // This text is logged as the step begins and gives way to the finished line, which is why the
    // expected lines below contain only the "INTERRUPTED!" form.
    StoppingObserver stopping("Programming Flash application sector...");
    EXPECT_EQ(updateFirmware(tracedPorts(), *m_header, stopping, {}, {&stopping.stop}), UpdateOutcome::Interrupted);
    // The check update() makes for the other tests, repeated because this one calls updateFirmware
    // directly.
    EXPECT_TRUE(com_posix(nullptr, ports.names()).openPort(3, 38400, 8, 0, 0, 0)) << "the port is closed";
    // The stop was requested before the first block, yet that block was still sent and
    // acknowledged: the sequence does not leave programming without at least this one.
    EXPECT_EQ(stopping.gaugeValue, 1) << "one block, then the stop";
    EXPECT_EQ(Lines(stopping.lines.end() - 2, stopping.lines.end()),
              (Lines{"Programming Flash application sector: INTERRUPTED!", "Device firmware update interrupted!"}));
    EXPECT_EQ(card.state().finishResult, '1');
    // No CRC was stored, so the run ended before the 'X' command.
    EXPECT_FALSE(card.state().storedCrc.has_value());
    // An interrupted update closes like a failed one, with 'q' '1'.
    EXPECT_EQ(lastSent(2), (std::vector<uint8_t>{'q', '1'}));
}

TEST_F(UpdateTest, AStopDuringTheScanTriesNoFurtherPort)
{
    // A card that would be accepted, one port behind the stop: a scan that went on would find it
    // and log more lines.
    ports.addCard(3);
    loadFile();
    StoppingObserver stopping("Scanning COM2");
    EXPECT_EQ(updateFirmware(tracedPorts(), *m_header, stopping, {}, {&stopping.stop}), UpdateOutcome::Interrupted);
    // The verdict "No supported boot found!" must be absent, since the remaining ports were not
    // judged.
    EXPECT_EQ(stopping.lines, (Lines{"Scanning COM ports...", "Scanning COM1", "Scanning COM2",
                                     "Device firmware update interrupted!"}));
}
