#pragma once
// A device programmer: the operations an update drives, whatever speaks to the device.
// Results follow one convention: for reads false means a reply byte did not come; for
// the erases, lock bits and single-byte writes true only says the operation exists
// (their failures travel as error reports); for the block writes false means a block was
// not acknowledged or the page size is not set; the operations without an exchange answer
// false for "not supported" and true for "nothing to do".

#include <array>
#include <cstdint>

class ProgressGauge;
class SerialPort;

class AVRProgrammer
{
public:
    AVRProgrammer(const AVRProgrammer&) = delete;
    AVRProgrammer& operator=(const AVRProgrammer&) = delete;
    virtual ~AVRProgrammer() = default;

    // Bytes per block of the block writes; required before either of them.
    void setPageSize(int32_t bytes) { pageSize = bytes; }

    virtual bool eraseApplicationSection() = 0;
    virtual bool eraseEEPROM() = 0;
    virtual bool unsupportedA() = 0;
    virtual bool readSignature(std::array<uint8_t, 3>& signature) = 0;
    virtual bool checkSignature(const std::array<uint8_t, 3>& expected) = 0;
    // The device's verdict on the application CRC, 0 when none came.
    virtual uint8_t checkApplicationCRC() = 0;
    virtual bool writeApplicationCRC(const std::array<uint8_t, 3>& crc) = 0;
    virtual bool finishUpdate(uint8_t result) = 0;
    virtual bool writeFlashByte(int32_t address, uint8_t value) = 0;
    virtual bool writeEEPROMByte(int32_t address, uint8_t value) = 0;
    // The gauge, when given, advances by one for each acknowledged block.
    virtual bool writeFlashBlocks(const uint8_t* data, int32_t length, ProgressGauge* gauge) = 0;
    virtual bool writeApplicationBlocks(const uint8_t* data, int32_t length, ProgressGauge* gauge) = 0;
    virtual bool noActionA() = 0;
    virtual bool noActionB() = 0;
    virtual bool noActionC() = 0;
    virtual bool writeLockBits(uint8_t value) = 0;
    virtual bool readLockBits(uint8_t& value) = 0;
    virtual bool unsupportedB() = 0;
    virtual bool readFuseBits(uint32_t& value) = 0;
    virtual bool unsupportedC() = 0;
    virtual bool readExtendedFuseBits(uint8_t& value) = 0;
    virtual bool readVersion(uint8_t& first, uint8_t& second, uint8_t& third) = 0;
    virtual bool unsupportedD() = 0;

protected:
    explicit AVRProgrammer(SerialPort* port) : channel(port) {}

    // -1: not set.
    int32_t pageSize = -1;
    // Not owned; open for as long as operations run. The programmer never opens, closes
    // or purges it.
    SerialPort* channel;
};
