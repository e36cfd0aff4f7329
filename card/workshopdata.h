#pragma once
// Reading and writing the card's workshop data: the model and the serial number, shown
// only, and the eight workshop fields (name, address lines 1 to 5, internet lines 1 and 2),
// always exchanged in this order. The window and the command line both go through here.

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

class CancelFlag;
class SerialPort;

constexpr size_t kWorkshopFieldCount = 8;
// What the card keeps for each field; longer text is not the card's to hold.
constexpr size_t kWorkshopFieldLength = 24;
// Each read of the card waits this long for an answer, and asks this many times.
constexpr uint32_t kFieldReadTimeout = 500;
constexpr int kFieldReadTries = 3;

// "OF0" to "OF7".
std::string workshopFieldCode(size_t index);
// The command line's and the JSON's name of a field: name, address1 ... internet2.
const char* workshopFieldName(size_t index);
// The index of a field by that name, or nothing.
std::optional<size_t> workshopFieldIndex(const std::string& name);

// Receives what a read gets as it gets it, so a window can show each value at once.
class WorkshopReadSink
{
public:
    virtual ~WorkshopReadSink() = default;
    virtual void identified(const wxString& model, const wxString& serial) = 0;
    virtual void fieldRead(size_t index, const wxString& value) = 0;
};

// The model and the serial number first (handed over together once both are in), then
// the eight fields. Stops at the first field the card does not answer; what was handed
// over before stays valid. A set cancel flag stops it the same way before the next field.
bool readWorkshopFields(SerialPort& port, WorkshopReadSink& sink, const CancelFlag* cancel = nullptr);

// A value for each field to be written; fields without one are not sent.
using WorkshopValues = std::array<std::optional<wxString>, kWorkshopFieldCount>;

// Writes the given fields in card order with notification off, and switches it back on
// at the end. Stops at the first field not acknowledged: the fields before it are on the
// card, the rest were not sent. failedAt then names it. A set cancel flag stops it the same
// way before the next field is sent; failedAt then names the first field not sent. `refused`,
// when given, holds the byte the card answered the failed field with instead of ACK (its
// NAK, or whatever came), and nothing when it did not answer at all.
bool writeWorkshopFields(SerialPort& port, const WorkshopValues& values, size_t& failedAt,
                         const CancelFlag* cancel = nullptr, std::optional<uint8_t>* refused = nullptr);
