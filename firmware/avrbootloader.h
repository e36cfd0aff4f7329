#pragma once
// The card's serial bootloader at 38400 bit/s. Commands are single letters, unframed,
// most of them acknowledged with a carriage return. The letters s c C m D l r F N Q and
// the block layout after B follow the published AVR109 self-programming protocol; the rest is
// this bootloader's own: 'a'/'h' set the address (not 'A'/'H'), 'A' writes application
// blocks, 'E' erases the application section, 'V' answers three characters, and 'X', 'x'
// and 'q' store and check the application CRC and end an update.
//
// While the programmer exists, the port does not announce received bytes, so the window
// cannot read the bootloader's replies away from it.

#include "firmware/avrprogrammer.h"
#include "firmware/blockfailure.h"

#include <cstddef>
#include <functional>
#include <initializer_list>

class CancelFlag;

class AVRBootloader : public AVRProgrammer
{
public:
    // Without a port the programmer reports so and must not be used.
    explicit AVRBootloader(SerialPort* port);
    ~AVRBootloader() override;

    bool eraseApplicationSection() override;
    bool eraseEEPROM() override;
    bool unsupportedA() override { return false; }
    bool readSignature(std::array<uint8_t, 3>& signature) override;
    bool checkSignature(const std::array<uint8_t, 3>& expected) override;
    uint8_t checkApplicationCRC() override;
    bool writeApplicationCRC(const std::array<uint8_t, 3>& crc) override;
    bool finishUpdate(uint8_t result) override;
    bool writeFlashByte(int32_t address, uint8_t value) override;
    bool writeEEPROMByte(int32_t address, uint8_t value) override;
    bool writeFlashBlocks(const uint8_t* data, int32_t length, ProgressGauge* gauge) override;
    bool writeApplicationBlocks(const uint8_t* data, int32_t length, ProgressGauge* gauge) override;
    bool noActionA() override { return true; }
    bool noActionB() override { return true; }
    bool noActionC() override { return true; }
    bool writeLockBits(uint8_t value) override;
    bool readLockBits(uint8_t& value) override;
    bool unsupportedB() override { return false; }
    bool readFuseBits(uint32_t& value) override;
    bool unsupportedC() override { return false; }
    bool readExtendedFuseBits(uint8_t& value) override;
    bool readVersion(uint8_t& first, uint8_t& second, uint8_t& third) override;
    bool unsupportedD() override { return false; }

    // Word address for flash, byte address for EEPROM; 'a' up to 0xFFFF, 'h' beyond.
    void setAddress(int32_t address);
    void writeFlashLowByte(uint8_t value);
    void writeFlashHighByte(uint8_t value);
    void writeFlashPage();
    // Block writes stop between blocks, unacknowledged and unreported, once this is set.
    // Once it is urgent, every wait for an answer ends within a tenth of a second, and
    // finishUpdate sends without waiting for the acknowledgement (answering false, the
    // last answer Silent, or LineLost when it could not be sent).
    void stopBlocksWhen(const CancelFlag* cancel) { m_cancel = cancel; }

    // The results of the table say only that an operation exists: these tell what the
    // bootloader answered. The last command that waited for an acknowledgement, the erase
    // among them; the block at which the last block write stopped (block 0 when none did).
    AckAnswer lastAnswer() const { return m_lastAnswer; }
    const BlockFailure& blockFailure() const { return m_blockFailure; }
    // The signature of the last readSignature, with the number of bytes that came.
    const std::array<uint8_t, 3>& signatureRead() const { return m_signature; }
    size_t signatureBytesRead() const { return m_signatureBytes; }

private:
    // Told, about once a second, how long an acknowledgement has been awaited.
    using Waiting = std::function<void(uint32_t waitedMs)>;

    // The exchange shapes: bytes out, then either one acknowledgement or reply bytes.
    bool send(std::initializer_list<uint8_t> bytes);
    bool sendAll(const uint8_t* bytes, size_t length);
    bool acknowledged(bool sent, const Waiting& waiting = {});
    AckAnswer answer(bool sent, const Waiting& waiting);
    bool awaitByte(uint8_t& byte, uint32_t timeout, const Waiting& waiting);
    // Bytes out and an acknowledgement; a missing one gives the error report, if any.
    bool command(std::initializer_list<uint8_t> bytes, const char* failure);
    bool reply(bool sent, uint8_t& byte, uint32_t timeout);
    bool query(uint8_t letter, uint8_t& byte);
    bool writeBlocks(uint8_t letter, const uint8_t* data, int32_t length, ProgressGauge* gauge);

    const CancelFlag* m_cancel = nullptr;
    AckAnswer m_lastAnswer = AckAnswer::Acknowledged;
    BlockFailure m_blockFailure;
    std::array<uint8_t, 3> m_signature{};
    size_t m_signatureBytes = 0;
};
