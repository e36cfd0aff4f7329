#include "firmware/avrbootloader.h"

#include "card/cancellation.h"
#include "firmware/progressgauge.h"
#include "serial/serialport.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint8_t kAck = 0x0D;
constexpr uint32_t kAckTimeout = 10000;
constexpr uint32_t kReplyTimeout = 1000;
// How soon a wait for the bootloader notices an urgent stop.
constexpr uint32_t kUrgentSlice = 100;
// How often a long acknowledgement wait is told to whoever shows the progress.
constexpr uint32_t kWaitReportEvery = 1000;
// Sent in place of the byte after an odd-length tail: erased flash reads 0xFF, so the
// padding leaves that byte as the erase left it.
constexpr uint8_t kErasedFlash = 0xFF;

void report(const char* text)
{
    wxLogError("%s", wxGetTranslation(text));
}

uint8_t bits(int32_t value, int shift)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift);
}

// The block command, header and data in one buffer: letter, count high and low, 'F', then
// count bytes, of which the data holds only `length`; the rest is padding.
std::vector<uint8_t> blockBytes(uint8_t letter, const uint8_t* data, int32_t length, int32_t count)
{
    std::vector<uint8_t> block(4 + static_cast<size_t>(count), kErasedFlash);
    block[0] = letter;
    block[1] = bits(count, 8);
    block[2] = bits(count, 0);
    block[3] = 'F';
    std::copy(data, data + std::min(length, count), block.begin() + 4);
    return block;
}

} // namespace

AVRBootloader::AVRBootloader(SerialPort* port) : AVRProgrammer(port)
{
    if (!channel) {
        wxLogError("NULL pointer provided for communication channel!");
        return;
    }
    channel->notifyOnReceive = 0;
}

AVRBootloader::~AVRBootloader()
{
    if (channel)
        channel->notifyOnReceive = 1;
}

bool AVRBootloader::send(std::initializer_list<uint8_t> bytes)
{
    return sendAll(bytes.begin(), bytes.size());
}

// A command leaves in one write: on an adapter that completes one transfer per USB frame,
// a write per byte would cost a frame per byte.
//
// The acknowledgement is a bare carriage return, with no frame around it, so nothing tells
// a reply from a byte that was already waiting: one stray CR (line noise, an ack that came
// after its wait gave up) would make every later command take the ack of the one before,
// and a block would go out before the bootloader had taken the previous one. What came
// while nothing was awaited is thrown away first.
bool AVRBootloader::sendAll(const uint8_t* bytes, size_t length)
{
    if (!channel)
        return false;
    channel->discardPending();
    return channel->writeBytes(bytes, static_cast<int32_t>(length));
}

// A request that could not be written (the adapter was unplugged, the line stalled past
// the write time-out) cannot be acknowledged: waiting the full time for it would only
// freeze the window for nothing.
bool AVRBootloader::acknowledged(bool sent, const Waiting& waiting)
{
    m_lastAnswer = answer(sent, waiting);
    return m_lastAnswer == AckAnswer::Acknowledged;
}

AckAnswer AVRBootloader::answer(bool sent, const Waiting& waiting)
{
    uint8_t byte = 0;
    if (sent && awaitByte(byte, kAckTimeout, waiting))
        return byte == kAck ? AckAnswer::Acknowledged : AckAnswer::Refused;
    // A device that went away wakes the wait at once: that is no silence of the bootloader.
    return !sent || channel->hungUp() ? AckAnswer::LineLost : AckAnswer::Silent;
}

// One wait up to the time-out, in slices: a tenth of a second while a stop may be asked
// for, so that a second Ctrl-C does not sit out a ten-second wait for an acknowledgement
// that may never come, and a second at the most when `waiting` is to hear of the wait. The
// slices are counted, not timed: each wait of the port takes its slice unless a byte comes,
// and a port that answers at once (a test's or a fuzzer's) costs no time.
bool AVRBootloader::awaitByte(uint8_t& byte, uint32_t timeout, const Waiting& waiting)
{
    const uint32_t slice = m_cancel ? kUrgentSlice : waiting ? kWaitReportEvery : timeout;
    uint32_t waited = 0;
    uint32_t nextReport = kWaitReportEvery;
    for (;;) {
        const uint32_t step = std::min(slice, timeout - waited);
        if (channel->readByte(byte, step))
            return true;
        waited += step;
        if (waited >= timeout || channel->hungUp() || urgentStopRequested(m_cancel))
            return false;
        if (waiting && waited >= nextReport) {
            waiting(waited);
            nextReport += kWaitReportEvery;
        }
    }
}

bool AVRBootloader::reply(bool sent, uint8_t& byte, uint32_t timeout)
{
    return sent && awaitByte(byte, timeout, {});
}

bool AVRBootloader::command(std::initializer_list<uint8_t> bytes, const char* failure)
{
    const bool ack = acknowledged(send(bytes));
    if (!ack && failure)
        report(failure);
    return ack;
}

bool AVRBootloader::query(uint8_t letter, uint8_t& byte)
{
    return reply(send({letter}), byte, kReplyTimeout);
}

bool AVRBootloader::eraseApplicationSection()
{
    command({'E'}, wxTRANSLATE("Application section erase failed!"));
    return true;
}

bool AVRBootloader::eraseEEPROM()
{
    command({'e'}, wxTRANSLATE("EEPROM erase failed!"));
    return true;
}

bool AVRBootloader::readSignature(std::array<uint8_t, 3>& signature)
{
    bool sent = send({'s'});
    m_signatureBytes = 0;
    for (uint8_t& byte : signature) {
        if (!reply(sent, byte, kReplyTimeout))
            return false;
        m_signature[m_signatureBytes++] = byte;
    }
    return true;
}

bool AVRBootloader::checkSignature(const std::array<uint8_t, 3>& expected)
{
    std::array<uint8_t, 3> signature{};
    return readSignature(signature) && signature == expected;
}

uint8_t AVRBootloader::checkApplicationCRC()
{
    uint8_t verdict = 0;
    reply(send({'x'}), verdict, kAckTimeout);
    return verdict;
}

bool AVRBootloader::writeApplicationCRC(const std::array<uint8_t, 3>& crc)
{
    return command({'X', crc[0], crc[1], crc[2]}, nullptr);
}

bool AVRBootloader::finishUpdate(uint8_t result)
{
    // Told without waiting: the program is about to end at once.
    if (urgentStopRequested(m_cancel)) {
        m_lastAnswer = send({'q', result}) ? AckAnswer::Silent : AckAnswer::LineLost;
        return false;
    }
    return command({'q', result}, nullptr);
}

void AVRBootloader::setAddress(int32_t address)
{
    const char* failure = wxTRANSLATE("Setting address for programming operations failed!");
    if (address <= 0xFFFF)
        command({'a', bits(address, 8), bits(address, 0)}, failure);
    else
        command({'h', bits(address, 16), bits(address, 8), bits(address, 0)}, failure);
}

void AVRBootloader::writeFlashLowByte(uint8_t value)
{
    command({'c', value}, wxTRANSLATE("Writing Flash low byte failed!"));
}

void AVRBootloader::writeFlashHighByte(uint8_t value)
{
    command({'C', value}, wxTRANSLATE("Writing Flash high byte failed!"));
}

void AVRBootloader::writeFlashPage()
{
    command({'m'}, wxTRANSLATE("Writing Flash page failed!"));
}

bool AVRBootloader::writeFlashByte(int32_t address, uint8_t value)
{
    // Flash is addressed in 16-bit words; the other half of the word stays erased.
    const int32_t word = address >> 1;
    const bool high = (address & 1) != 0;
    setAddress(word);
    writeFlashLowByte(high ? kErasedFlash : value);
    writeFlashHighByte(high ? value : kErasedFlash);
    setAddress(word);
    writeFlashPage();
    return true;
}

bool AVRBootloader::writeEEPROMByte(int32_t address, uint8_t value)
{
    if (address > 0xFFFF)
        report(wxTRANSLATE("EEPROM addresses above 64k are currently not supported!"));
    setAddress(address);
    command({'D', value}, wxTRANSLATE("Writing byte to EEPROM failed!"));
    return true;
}

bool AVRBootloader::writeFlashBlocks(const uint8_t* data, int32_t length, ProgressGauge* gauge)
{
    return writeBlocks('B', data, length, gauge);
}

bool AVRBootloader::writeApplicationBlocks(const uint8_t* data, int32_t length, ProgressGauge* gauge)
{
    return writeBlocks('A', data, length, gauge);
}

bool AVRBootloader::writeBlocks(uint8_t letter, const uint8_t* data, int32_t length, ProgressGauge* gauge)
{
    // A page size below 1 would send empty blocks for ever: it counts as not set.
    if (pageSize < 1) {
        report(wxTRANSLATE("Programmer page size is not set!"));
        return false;
    }
    m_blockFailure = {};
    // Every block write starts at word 0; the bootloader advances the address itself.
    setAddress(0);
    if (length < 1)
        return true;

    int32_t position = 0;
    for (int number = 1;; ++number) {
        const int32_t left = length - position;
        // The device takes whole words: an odd tail goes out with one erased byte after it.
        const int32_t count = left < pageSize ? (left + 1) & ~1 : pageSize;
        const std::vector<uint8_t> block = blockBytes(letter, data + position, left, count);
        const auto waiting = [gauge, number](uint32_t waitedMs) {
            if (gauge)
                gauge->waitingForBlock(number, waitedMs);
        };
        if (!acknowledged(sendAll(block.data(), block.size()), waiting)) {
            m_blockFailure = {number, position, m_lastAnswer};
            report(wxTRANSLATE("Writing Flash page failed!"));
            return false;
        }
        position += count;
        if (gauge) {
            gauge->setValue(gauge->value() + 1);
            gauge->dispatch();
        }
        if (position >= length)
            return true;
        if (cancelRequested(m_cancel))
            return false;
    }
}

bool AVRBootloader::writeLockBits(uint8_t value)
{
    command({'l', value}, wxTRANSLATE("Writing lock bits failed!"));
    return true;
}

bool AVRBootloader::readLockBits(uint8_t& value)
{
    return query('r', value);
}

bool AVRBootloader::readFuseBits(uint32_t& value)
{
    uint8_t high = 0;
    uint8_t low = 0;
    if (!query('N', high) || !query('F', low))
        return false;
    value = static_cast<uint32_t>(high) * 256u + low;
    return true;
}

bool AVRBootloader::readExtendedFuseBits(uint8_t& value)
{
    return query('Q', value);
}

bool AVRBootloader::readVersion(uint8_t& first, uint8_t& second, uint8_t& third)
{
    const bool sent = send({'V'});
    return reply(sent, first, kReplyTimeout) && reply(sent, second, kReplyTimeout) &&
           reply(sent, third, kReplyTimeout);
}
