/*
 * Moves the workshop fields to and from the card one at a time, a field's index tying together its
 * name, its card code and its slot in the values. Reading hands each value to the sink before
 * asking for the next. Writing stops at the first failure and reports its index.
 */
#include "card/workshopdata.h"

#include "card/cancellation.h"
#include "card/cardprotocol.h"
#include "serial/serialport.h"

namespace {

const char* const kFieldNames[kWorkshopFieldCount] = {
    "name", "address1", "address2", "address3", "address4", "address5", "internet1", "internet2"};

}  // namespace

std::string workshopFieldCode(size_t index)
{
    // The sum forms a single digit, so index must stay below 10: 7 gives "OF7".
    return std::string("OF") + static_cast<char>('0' + index);
}

const char* workshopFieldName(size_t index)
{
    return kFieldNames[index];
}

std::optional<size_t> workshopFieldIndex(const std::string& name)
{
    for (size_t i = 0; i < kWorkshopFieldCount; ++i)
        if (name == kFieldNames[i])
            return i;
    return std::nullopt;
}

bool readWorkshopFields(SerialPort& port, WorkshopReadSink& sink, const CancelFlag* cancel)
{
    wxString model;
    wxString serial;
    if (!readCardField(port, "MDL", model, kFieldReadTimeout, kFieldReadTries) || cancelRequested(cancel) ||
        !readCardField(port, "SRN", serial, kFieldReadTimeout, kFieldReadTries))
        return false;
    sink.identified(model, serial);
    for (size_t i = 0; i < kWorkshopFieldCount; ++i) {
        wxString value;
        if (cancelRequested(cancel) ||
            !readCardField(port, workshopFieldCode(i), value, kFieldReadTimeout, kFieldReadTries))
            return false;
        sink.fieldRead(i, value);
    }
    return true;
}

bool writeWorkshopFields(SerialPort& port, const WorkshopValues& values, size_t& failedAt,
                         const CancelFlag* cancel, std::optional<uint8_t>* refused)
{
    port.notifyOnReceive = 0;
    bool written = true;
    FieldWriteAnswer answer = FieldWriteAnswer::Acknowledged;
    uint8_t refusal = 0;
    for (size_t i = 0; i < kWorkshopFieldCount && written; ++i) {
        // An empty string is still a value and is sent; only an unset slot is skipped.
        if (values[i] &&
            (cancelRequested(cancel) || !writeCardField(port, workshopFieldCode(i), *values[i], &answer, &refusal))) {
            failedAt = i;
            // Ends the loop without returning, so that notification is still switched back on
            // below.
            written = false;
        }
    }
    // A cancel before the first write leaves answer at Acknowledged, so refused is emptied instead
    // of naming a byte.
    if (refused)
        *refused = !written && answer == FieldWriteAnswer::Refused ? std::optional<uint8_t>(refusal) : std::nullopt;
    port.notifyOnReceive = 1;
    return written;
}
