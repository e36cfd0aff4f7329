/*
 * Finds the bootloader among the ports and takes the card through one firmware update.
 * updateFirmware scans and runs UpdateRun on the first port that answers; findBootloaders collects
 * the ports that answer, and updateFoundBootloader runs the same update on one of them.
 * UpdateRun::run reads the version, compares the signature, erases and programs, then stores and
 * checks the CRC; a wrong signature, a failed block, a wrong CRC or a cancel ends it early. The
 * steps fill m_facts as they go, and the observer gets it after the port has been closed.
 */
#include "firmware/updatesequence.h"

#include "card/cancellation.h"
#include "card/replybyte.h"
#include "firmware/avrbootloader.h"
#include "firmware/bootloaderscan.h"
#include "firmware/firmwareheader.h"
#include "firmware/firmwareobserver.h"
#include "firmware/hexbytes.h"
#include "serial/serialport.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <array>
#include <string>

namespace {

// Compared for an exact match; a port that answers with anything more or less is passed over.
const char* const kBootloaderId = "VRNBOOT";
constexpr uint8_t kResultSuccess = '0';
constexpr uint8_t kResultFailure = '1';
// What the version shows when the bootloader does not tell it.
constexpr uint8_t kUnknownVersion = '?';

// Reads three bytes from the pointer, so the caller must point at a field at least that long.
std::array<uint8_t, 3> bytes3(const uint8_t* bytes)
{
    return {bytes[0], bytes[1], bytes[2]};
}

void reportInterrupted(FirmwareObserver& observer)
{
    const wxString interrupted = _("Device firmware update interrupted!");
    observer.log(interrupted);
    observer.status(interrupted);
    wxLogError("%s", interrupted);
}

// One update run on the port where the bootloader answered. The programmer lives exactly
// as long as the run: its end turns the port's receive notification back on, and the port
// is closed after it.
class UpdateRun
{
public:
    UpdateRun(SerialPort& port, uint8_t portNumber, const std::string& id, const FirmwareHeader& firmware,
              FirmwareObserver& observer, UpdateControls controls)
        : m_port(port), m_number(portNumber), m_id(wxString::FromAscii(id.c_str())), m_firmware(firmware),
          m_observer(observer), m_cancel(controls.cancel), m_verifiedOnly(controls.verifiedOnly)
    {
    }

    // To be called once: m_facts and m_version gather over the run and are not reset.
    UpdateOutcome run();

private:
    void logAndReport(const wxString& text)
    {
        m_observer.log(text);
        wxLogMessage("%s", text);
    }
    void replaceAndReport(const wxString& text)
    {
        m_observer.replaceLog(text);
        wxLogMessage("%s", text);
    }
    // The format must take a text, three characters and a number, in that order, in translations
    // too.
    wxString withVersion(const wxString& format) const;
    bool checkSignature(AVRBootloader& bootloader);
    bool program(AVRBootloader& bootloader);
    // False when the bootloader found the CRC wrong; "not supported" counts as checked.
    bool writeAndCheckCrc(AVRBootloader& bootloader);
    // 'q' with the result, and how the bootloader heard it.
    void tellEnd(AVRBootloader& bootloader, uint8_t result);
    void reportNotVerified();
    wxString versionText() const;
    // The failure's line for the facts, with the boot version the bootloader told.
    void setProblem(const wxString& problem);
    wxString signatureProblem(const AVRBootloader& bootloader) const;
    wxString blockProblem(const AVRBootloader& bootloader) const;

    // Borrowed, like the firmware and the observer: all of them must outlive the run. The firmware
    // is itself a view, so the file's bytes must stay as well.
    SerialPort& m_port;
    uint8_t m_number;
    wxString m_id;
    const FirmwareHeader& m_firmware;
    FirmwareObserver& m_observer;
    // Looked at between steps, and handed to the programmer to stop the writing of blocks.
    const CancelFlag* m_cancel;
    const bool m_verifiedOnly;
    // The bootloader took no CRC to store, and was told at once that the update failed.
    bool m_crcNotStored = false;
    // Starts as question marks, so that the texts have something to show when no version has been
    // read.
    uint8_t m_version[3] = {kUnknownVersion, kUnknownVersion, kUnknownVersion};
    UpdateFacts m_facts;
};

// A version byte as the log lines show it. As a code point, never as an 8-bit character:
// the library would try to decode a byte above 0x7F in the locale's encoding and assert.
wxUniChar versionChar(uint8_t byte)
{
    return wxUniChar(static_cast<int>(byte));
}

// The version for the facts that production lines store: a byte that is not printable
// ASCII (line noise, an escape sequence) as \xNN.
wxString versionByteText(uint8_t byte)
{
    // 0x31 comes out as 1, 0x1B as \x1B.
    return byte >= 0x20 && byte < 0x7F ? wxString(versionChar(byte)) : wxString::Format("\\x%02X", unsigned(byte));
}

wxString UpdateRun::versionText() const
{
    return versionByteText(m_version[0]) + "." + versionByteText(m_version[1]) + "." + versionByteText(m_version[2]);
}

wxString UpdateRun::withVersion(const wxString& format) const
{
    return wxString::Format(format, m_id, versionChar(m_version[0]), versionChar(m_version[1]),
                            versionChar(m_version[2]), int(m_number));
}

UpdateOutcome UpdateRun::run()
{
    ProgressGauge& gauge = m_observer.gauge();
    gauge.setValue(0);
    // Whole blocks: a last, shorter page is a block of its own and advances the gauge too.
    const uint32_t pageSize = m_firmware.pageSize();
    // Rounds up: 400 bytes in pages of 256 give (400 + 255) / 256 = 2. The loader refuses a page
    // size of 0, which would divide by zero here.
    gauge.setRange(static_cast<int>((m_firmware.imageSize() + pageSize - 1) / pageSize));
    m_observer.log(wxString::Format(_("Found compatible boot on COM%d!"), int(m_number)));
    wxLogMessage("%s", wxString::Format(_("Found '%s' on COM%d!"), m_id, int(m_number)));
    m_observer.dispatch();
    m_observer.portStatus(wxString::Format("COM%d", int(m_number)));
    m_observer.dispatch();

    UpdateOutcome outcome = UpdateOutcome::Updated;
    {
        AVRBootloader bootloader(&m_port);
        bootloader.setPageSize(pageSize);
        bootloader.stopBlocksWhen(m_cancel);
        // A failed read leaves bootVersion empty in the facts and does not stop the run; the texts
        // then show what m_version holds.
        if (bootloader.readVersion(m_version[0], m_version[1], m_version[2]))
            m_facts.bootVersion = versionText();
        // Each branch runs its step only when the earlier ones passed, so nothing is erased on a
        // card with the wrong signature. The cancel flag is looked at again after the signature
        // and after programming; once the CRC step has begun, a cancel no longer changes the
        // outcome.
        if (!checkSignature(bootloader)) {
            outcome = UpdateOutcome::IncompatibleDevice;
            setProblem(signatureProblem(bootloader));
        } else if (cancelRequested(m_cancel)) {
            outcome = UpdateOutcome::Interrupted;
        } else if (!program(bootloader)) {
            // program answers false for a cancel and for a failed block alike; the flag tells them
            // apart.
            outcome = cancelRequested(m_cancel) ? UpdateOutcome::Interrupted : UpdateOutcome::ProgrammingFailed;
            if (outcome == UpdateOutcome::ProgrammingFailed) {
                setProblem(blockProblem(bootloader));
                m_facts.failedBlock = bootloader.blockFailure();
            }
        } else if (cancelRequested(m_cancel)) {
            outcome = UpdateOutcome::Interrupted;
        } else if (!writeAndCheckCrc(bootloader)) {
            outcome = UpdateOutcome::CrcCheckFailed;
        } else if (!m_facts.verified && m_verifiedOnly) {
            outcome = UpdateOutcome::NotVerified;
        }
        // Acknowledged blocks say only that the bootloader took them: without its CRC check
        // nothing says the flash holds them, least of all after an erase it did not confirm.
        if ((outcome == UpdateOutcome::Updated || outcome == UpdateOutcome::NotVerified) && !m_facts.verified)
            m_facts.unverifiedReason = m_facts.eraseConfirmed == false
                                           ? _("the card did not confirm the erase and cannot check the image")
                                           : _("the card cannot check the image");

        if (outcome == UpdateOutcome::Interrupted) {
            reportInterrupted(m_observer);
            m_facts.problem = _("Device firmware update interrupted!");
        }
        // Once the erase has gone out, the card has no application it will start until an
        // update succeeds: a line's technician must not take it for a card to ship. (An
        // unverified image still lies in the flash; its problem says so in its own words.)
        const bool failed = outcome != UpdateOutcome::Updated && outcome != UpdateOutcome::NotVerified;
        // eraseConfirmed holds a value, true or false, as soon as the erase was sent, so its
        // presence is asked for and not its content.
        if (failed && m_facts.eraseConfirmed.has_value() && !m_facts.problem.empty())
            m_facts.problem << "; " << _("the card is erased: run the update again");

        if (outcome == UpdateOutcome::Updated) {
            m_observer.dispatch();
            const wxString done = _("Device firmware updated successfully!");
            m_observer.status(done);
            logAndReport(done);
            if (!m_facts.verified)
                logAndReport(_("The card did not check the written image: the update is not verified."));
            m_observer.portStatus(wxEmptyString);
            // On a bootloader that took no CRC this is the second 'q': writeAndCheckCrc has sent a
            // failure before, and this success replaces it in the facts.
            tellEnd(bootloader, kResultSuccess);
        } else if (outcome == UpdateOutcome::NotVerified) {
            reportNotVerified();
            // A bootloader that took no CRC has been told already.
            if (!m_crcNotStored)
                tellEnd(bootloader, kResultFailure);
        } else if (outcome != UpdateOutcome::IncompatibleDevice) {
            // An interruption, failed programming and a wrong CRC end here. An incompatible device
            // is sent no end at all; nothing was erased on it.
            tellEnd(bootloader, kResultFailure);
        }
    }
    m_port.closePort();
    // The facts are complete only now: tellEnd has added how the end was heard.
    m_observer.updateEnded(m_facts);
    return outcome;
}

void UpdateRun::tellEnd(AVRBootloader& bootloader, uint8_t result)
{
    m_facts.endResult = static_cast<char>(result);
    // lastAnswer is read right after the call, before another exchange can replace it.
    if (bootloader.finishUpdate(result))
        m_facts.endTold = EndTold::Acknowledged;
    else
        m_facts.endTold = bootloader.lastAnswer() == AckAnswer::LineLost ? EndTold::NotSent : EndTold::NotAcknowledged;
}

// Needs m_facts.unverifiedReason, which run fills before it calls this.
void UpdateRun::reportNotVerified()
{
    logAndReport(_("The card did not check the written image: the update is not verified."));
    const wxString refused = _("Only a verified update is accepted: the card was told that the update failed.");
    m_observer.status(refused);
    m_observer.log(refused);
    wxLogError("%s", refused);
    setProblem(wxString::Format(_("The card did not check the written image (%s); only a verified update is accepted"),
                                m_facts.unverifiedReason));
}

void UpdateRun::setProblem(const wxString& problem)
{
    // With version bytes 31 30 34 (hex) the line ends in "; boot version 1.0.4". run may append
    // the warning about the erased card, so this assignment has to come before that.
    m_facts.problem = wxString::Format(_("%s; boot version %s"), problem, versionText());
}

wxString UpdateRun::signatureProblem(const AVRBootloader& bootloader) const
{
    const wxString expected = hexBytes(m_firmware.deviceSignature(), 3);
    // The count picks the wording: no byte, one or two bytes, or a full signature of three that
    // differs.
    const size_t came = bootloader.signatureBytesRead();
    if (came == 0)
        return wxString::Format(_("The device signature could not be read (no byte came), the file expects %s"),
                                expected);
    if (came < 3)
        return wxString::Format(_("The device signature could not be read (only %s came), the file expects %s"),
                                hexBytes(bootloader.signatureRead().data(), came), expected);
    // m_facts.signature is filled here: checkSignature sets it when three bytes came.
    return wxString::Format(_("Device signature %s, the file expects %s"), m_facts.signature, expected);
}

wxString UpdateRun::blockProblem(const AVRBootloader& bootloader) const
{
    const BlockFailure& failure = bootloader.blockFailure();
    // Blocks count from 1, so 0 means that the failure belongs to no block and the general text is
    // used.
    if (failure.block == 0)
        return _("Flash application sector programming failed!");
    wxString why;
    switch (failure.answer) {
    case AckAnswer::Refused: why = _("the card refused it"); break;
    case AckAnswer::Silent: why = _("the card did not answer"); break;
    case AckAnswer::LineLost: why = _("the line was lost (the card or its adapter hung up)"); break;
    case AckAnswer::Acknowledged: break;
    }
    const uint32_t pageSize = m_firmware.pageSize();
    // Rounded as in run, so that the total equals the gauge's range.
    const int blocks = static_cast<int>((m_firmware.imageSize() + pageSize - 1) / pageSize);
    return wxString::Format(_("Block %d of %d (flash address 0x%05X) was not acknowledged: %s"), failure.block,
                            blocks, unsigned(failure.address), why);
}

bool UpdateRun::checkSignature(AVRBootloader& bootloader)
{
    const bool matches = bootloader.checkSignature(bytes3(m_firmware.deviceSignature()));
    // Kept for a mismatch too, since signatureProblem quotes it.
    if (bootloader.signatureBytesRead() == 3)
        m_facts.signature = hexBytes(bootloader.signatureRead().data(), 3);
    if (!matches) {
        const wxString failed = _("Checking device signature: FAILED!");
        m_observer.log(failed);
        wxLogError("%s", failed);
        m_observer.status(withVersion(_("Found incompatible device '%s' version %c.%c.%c on COM%d! Aborting...")));
        return false;
    }
    m_observer.log(wxString::Format(_("Boot version %c.%c.%c"), versionChar(m_version[0]), versionChar(m_version[1]),
                                    versionChar(m_version[2])));
    m_observer.status(withVersion(_("Found '%s' version %c.%c.%c on COM%d!")));
    logAndReport(_("Checking device signature: OK!"));
    m_observer.dispatch();
    return true;
}

bool UpdateRun::program(AVRBootloader& bootloader)
{
    // Announced with log and later overwritten by replaceLog, which changes the last line: no
    // other log line may come between. The steps below follow the same pattern.
    logAndReport(_("Erasing application sector..."));
    // Each announced step is painted before its wait: the erase alone takes seconds.
    m_observer.dispatch();
    if (bootloader.eraseApplicationSection()) {
        m_observer.replaceLog(_("Erasing application sector: OK!"));
        wxLogMessage("%s", _("Application sector erased"));
    } else {
        m_observer.replaceLog(_("Erasing application sector: NOT SUPPORTED!"));
        wxLogMessage("%s", _("Application sector erase not supported!"));
    }
    // The client answers true whatever the bootloader said; the erase goes on regardless,
    // but an old image under the new blocks is said here, and only a CRC check can clear it.
    m_facts.eraseConfirmed = bootloader.lastAnswer() == AckAnswer::Acknowledged;
    if (!*m_facts.eraseConfirmed)
        logAndReport(_("The card did not confirm the erase."));
    m_observer.dispatch();

    const wxString programming = _("Programming Flash application sector...");
    logAndReport(programming);
    m_observer.status(programming);
    m_observer.dispatch();
    // A file the loader accepted has at most 0x100000 bytes, so its image size fits the signed
    // length.
    if (!bootloader.writeApplicationBlocks(m_firmware.image(), static_cast<int32_t>(m_firmware.imageSize()),
                                           &m_observer.gauge())) {
        // A cancel only changes the log line here: run reports the interruption itself and tells
        // the bootloader.
        if (cancelRequested(m_cancel)) {
            m_observer.replaceLog(_("Programming Flash application sector: INTERRUPTED!"));
            return false;
        }
        m_observer.status(_("Flash application sector programming failed!"));
        m_observer.replaceLog(_("Programming Flash application sector: FAILED!"));
        wxLogMessage("%s", _("Flash application sector programming failed!"));
        wxLogError("%s", _("Device firmware update FAILED!"));
        return false;
    }
    m_observer.status(_("Flash application section programmed!"));
    m_observer.replaceLog(_("Programming Flash application sector: OK!"));
    wxLogMessage("%s", _("Flash application section programmed!"));
    m_observer.dispatch();
    return true;
}

bool UpdateRun::writeAndCheckCrc(AVRBootloader& bootloader)
{
    const wxString writing = _("Writing application section CRC...");
    m_observer.log(writing);
    m_observer.status(writing);
    m_observer.dispatch();
    if (!bootloader.writeApplicationCRC(bytes3(m_firmware.applicationCRC()))) {
        // An older bootloader keeps no CRC: the update stands on the acknowledged blocks.
        m_observer.replaceLog(_("Checking application section CRC: NOT SUPPORTED!"));
        wxLogMessage("%s", _("Flash CRC write not supported!"));
        wxLogMessage("%s", _("Flash CRC check not issued!"));
        // The failure is told at once, but the method answers true: run then decides by
        // m_verifiedOnly whether this counts as Updated or NotVerified.
        tellEnd(bootloader, kResultFailure);
        // Keeps run from telling the failure a second time when the outcome is NotVerified.
        m_crcNotStored = true;
        return true;
    }
    m_observer.status(_("Flash CRC wrote successfully!"));
    replaceAndReport(_("Writing application section CR: OK!"));
    m_observer.dispatch();

    const wxString checking = _("Checking application section CRC...");
    m_observer.log(checking);
    m_observer.status(checking);
    m_observer.dispatch();
    // One byte decides: 'Y' verifies the image, '?' leaves it unverified without failing, 0 stands
    // for no answer, and another value is a failed check.
    const uint8_t verdict = bootloader.checkApplicationCRC();
    if (verdict == 'Y') {
        m_facts.verified = true;
        replaceAndReport(_("Checking application section CRC: OK!"));
        return true;
    }
    if (verdict == '?') {
        wxLogMessage("%s", _("Flash CRC write not supported!"));
        // m_facts.verified stays false, which run turns into NotVerified if only verified updates
        // count.
        return true;
    }
    setProblem(verdict == 0 ? wxString(_("The card did not answer the application CRC check"))
                            : wxString::Format(_("The card found the application CRC wrong (it answered %s)"),
                                               replyByteText(verdict)));
    m_observer.status(_("Flash CRC check failed!"));
    const wxString failed = _("Checking application section CRC: FAILED!");
    m_observer.replaceLog(failed);
    wxLogError("%s", failed);
    const wxString updateFailed = _("Device firmware update FAILED!");
    m_observer.log(updateFailed);
    wxLogError("%s", updateFailed);
    return false;
}

} // namespace

UpdateOutcome updateFirmware(const PortFactory& makePort, const FirmwareHeader& firmware, FirmwareObserver& observer,
                             PortRange ports, UpdateControls controls)
{
    const CancelFlag* const cancel = controls.cancel;
    observer.clearLog();
    observer.dispatch();
    ProgressGauge& gauge = observer.gauge();
    gauge.setValue(0);
    // One step per port: ports 3 to 6 give a range of 4, and rejecting port 3 moves the gauge to
    // 1.
    gauge.setRange(ports.last - ports.first + 1);
    const wxString scanning = _("Scanning COM ports...");
    observer.log(scanning);
    observer.status(scanning);

    // Probing begins here for the whole range. On leaving the function the destructor waits for
    // the threads, so a return may be held up by a port that is still silent.
    BootloaderScan scan(makePort, ports.first, ports.last);
    // The flag is read between ports only; a wait for an answer runs to its end.
    for (int n = ports.first; n <= ports.last && !cancelRequested(cancel); ++n) {
        const uint8_t number = static_cast<uint8_t>(n);
        const wxString trying = wxString::Format(_("Scanning COM%d"), n);
        observer.log(trying);
        observer.status(trying);
        observer.dispatch();
        // The scan keeps ownership of the port and outlives the temporary run, which only borrows
        // it. The remaining ports are not judged after a match.
        if (scan.answersAs(number, kBootloaderId))
            return UpdateRun(*scan.chosen(), number, scan.chosenId(), firmware, observer, controls).run();
        gauge.setValue(n - ports.first + 1);
    }

    // Also catches a cancel that came while the last port was judged, which would otherwise be
    // reported as no bootloader. updateEnded is not called on these two ends, as no run took
    // place.
    if (cancelRequested(cancel)) {
        reportInterrupted(observer);
        return UpdateOutcome::Interrupted;
    }
    const wxString notFound = _("No supported boot found!");
    observer.log(notFound);
    observer.status(notFound);
    wxLogError("%s", notFound);
    return UpdateOutcome::NoBootloader;
}

std::vector<FoundBootloader> findBootloaders(const PortFactory& makePort, PortRange ports,
                                             std::vector<PortWithoutBootloader>* others)
{
    std::vector<FoundBootloader> found;
    BootloaderScan scan(makePort, ports.first, ports.last);
    for (int n = ports.first; n <= ports.last; ++n) {
        const uint8_t number = static_cast<uint8_t>(n);
        // A match moves the open port into found, so the scan's destructor does not close it. The
        // results for others may be read because takeIfAnswers has waited for the probe.
        if (std::unique_ptr<SerialPort> port = scan.takeIfAnswers(number, kBootloaderId))
            found.push_back({number, kBootloaderId, std::move(port)});
        else if (others)
            others->push_back({number, scan.opened(number), scan.answer(number), scan.bytesReceived(number)});
    }
    return found;
}

// Does no scan: found.port must be open and not null. run closes it at the end, while the object
// stays with found.
UpdateOutcome updateFoundBootloader(FoundBootloader& found, const FirmwareHeader& firmware, FirmwareObserver& observer,
                                    UpdateControls controls)
{
    observer.clearLog();
    return UpdateRun(*found.port, found.number, found.id, firmware, observer, controls).run();
}
