/*
 * Asks a freshly updated card for its identity and lets the answer settle the exit code. The
 * printer names the port to ask on, so the update must have found its bootloader before
 * identifyUpdatedCard can reach a card.
 */
#include "cli/commands/identifycard.h"

#include "card/cancellation.h"
#include "cli/interrupt.h"
#include "cli/printing/firmwareprinter.h"
#include "cli/printing/output.h"
#include "serial/serialport.h"

#include <wx/intl.h>

NewFirmwareAnswer identifyUpdatedCard(const PortFactory& makePort, const FirmwarePrinter& printer, bool quiet)
{
    long number = 0;
    // Mid(3) drops the first three characters, so "COM12" gives 12. An empty name, or a number
    // outside 1 to 255, returns a default answer with no port opened and nothing printed; the
    // range also keeps the uint8_t casts below exact.
    if (!printer.bootloaderPort().Mid(3).ToLong(&number) || number < 1 || number > 255)
        return {};
    const std::unique_ptr<SerialPort> port = makePort(static_cast<uint8_t>(number));
    const NewFirmwareAnswer answer = askNewFirmware(*port, static_cast<uint8_t>(number), &interruption());
    if (!quiet)
        printText((answer.answered ? wxString::Format(_("New firmware: %s, serial number %s"), answer.model,
                                                      answer.serial)
                                   : wxString::Format(_("New firmware: %s."), newFirmwareSilentText()))
                  + "\n");
    return answer;
}

int noteIdentity(const NewFirmwareAnswer& answer, bool requireVerified, int exitCode, CardOutcome* outcome)
{
    CardOutcome unused;
    // Without a run's outcome only the exit code is wanted.
    return noteNewFirmware(outcome ? *outcome : unused, answer, requireVerified, exitCode);
}
