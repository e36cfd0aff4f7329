/*
 * Fills a card's outcome from the firmware file and the ended update, leaving its result unset.
 */
#include "station/updateoutcome.h"

#include "firmware/hexbytes.h"
#include "station/cardreport.h"
#include "station/updateexitcode.h"

#include <wx/intl.h>

void takeFirmwareFile(CardOutcome& card, const wxString& path, const FirmwareHeader& header,
                      const std::string& fileSha256)
{
    // The three bytes come separated by spaces, which are removed to leave six digits.
    wxString crc = hexBytes(header.applicationCRC(), 3);
    crc.Replace(" ", "");
    card.file = path;
    card.fileCrc = crc;
    card.fileSha256 = fileSha256;
}

void takeUpdateFacts(CardOutcome& card, UpdateOutcome outcome, const UpdateFacts& facts)
{
    // Set for each outcome, so the dereference below has a value.
    card.verified = outcome == UpdateOutcome::Updated && facts.verified;
    card.eraseConfirmed = facts.eraseConfirmed;
    card.bootVersion = facts.bootVersion;
    card.signature = facts.signature;
    card.details = problemDetailsOf(facts.failedBlock);
    // Depends on the outcome alone: an Updated card with verified false still gets exitSuccess
    // here, with the reason in its problem.
    card.exitCode = updateExitCode(outcome);
    if (outcome == UpdateOutcome::Updated)
        card.problem = *card.verified ? wxString() : oneLine(facts.unverifiedReason);
    // An interrupted update's problem is the words that said what was done.
    else if (outcome != UpdateOutcome::Interrupted)
        card.problem = oneLine(outcome == UpdateOutcome::NoBootloader ? _("No supported boot found!") : facts.problem);
}
