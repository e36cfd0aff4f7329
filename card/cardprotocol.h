#pragma once
// The card's framed field protocol at 2400 bit/s and the identification request.
//
// A frame is STX (0x02), the payload, ETX (0x03): no length, no checksum, no escaping, so
// a payload can never carry 0x02 or 0x03. Commands are framed: a field code of three
// characters ("MDL", "SRN", "OF0" to "OF7") followed by "R" (read) or "W" and the value
// (write), or "GETID". The card answers a read with a frame holding the value, a write
// with a bare ACK (0x06), and the identification with a frame holding its name.
//
// On the wire a value is one byte per character, in code page 1252 as far as it defines
// the byte and ISO 8859-1 otherwise (see wirecharset.h and valueToWire).
//
// Every exchange blocks its caller until it ends and switches the port's receive
// notification off, so the notify handler cannot take the reply away.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SerialPort;

// Collects the first complete frame within the time-out, measured from the call. Bytes
// before an STX are noise and skipped; a second STX starts the frame again. On a time-out
// the text is left as it was.
bool receiveFrame(SerialPort& port, wxString& text, uint32_t timeout);

// Sends the read command for the three-character code up to `tries` times, each time
// waiting up to the time-out for the value. False at once, without sending, if the port
// is not open. Leaves notifyOnReceive at 0: the caller switches it back on.
bool readCardField(SerialPort& port, const std::string& code, wxString& text, uint32_t timeout,
                   int tries);

// How the card answered the last sending of a field write.
enum class FieldWriteAnswer
{
    Acknowledged,
    Refused, // another byte than ACK (the card's NAK: a value it does not take)
    Silent,
};

// Sends the write command with the value up to three times, each time waiting up to
// 1000 ms for ACK as the first byte of the answer. Sends even on a closed port (and then
// fails after the three waits). The caller switches notifyOnReceive off and on around a
// series of writes. `answer`, when given, tells how the last sending was answered, and
// `refusal` the byte it was refused with.
bool writeCardField(SerialPort& port, const std::string& code, const wxString& text,
                    FieldWriteAnswer* answer = nullptr, uint8_t* refusal = nullptr);

// The identification's limits. Each byte of the reply may take up to kIdByteTimeout; the
// whole reply must come within kIdDeadline, measured from the request, and hold at most
// kIdReplyLimit characters (the longest name a card or its bootloader gives is 13).
constexpr uint32_t kIdByteTimeout = 1000;
constexpr uint32_t kIdDeadline = 3000;
constexpr size_t kIdReplyLimit = 16;

// The payload of the reply to "GETID", or an empty string (also for a null port). Unlike
// a field read, the first byte must be STX; a reply cut off before ETX (no byte for
// kIdByteTimeout) gives what came before the cut. A reply longer than kIdReplyLimit, or
// one still without ETX at kIdDeadline, gives an empty string, as silence does.
// notifyOnReceive is restored afterwards. `received`, when given, counts the bytes that
// came in reply, whatever they were: a port that answered with noise is not a silent one.
std::string getCardId(SerialPort* port, size_t* received = nullptr);

// One byte per character of the composed text (cardtext.h), so the length on the wire is
// always the composed character count. Characters the 8-bit set cannot hold, and STX and
// ETX, which would break the frame, go out as '?': callers refuse such text before it
// gets here (charactersCardCannotHold).
std::vector<uint8_t> valueToWire(const wxString& text);
