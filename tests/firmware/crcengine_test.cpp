/*
 * Checks the CRC engine, fed in three pieces with an empty one in the middle, against a fixed
 * check value and a bit-by-bit reference. The register is read without a final inversion, so data
 * followed by its own check bytes, low byte first, must leave zero.
 */
#include "firmware/crcengine.h"
#include "tests/firmware/firmwarefiles.h"

#include <gtest/gtest.h>

namespace {

uint32_t jamcrc(const std::vector<uint8_t>& bytes, size_t split)
{
    CrcEngine crc;
    crc.init(CrcEngine::jamPolynomial, CrcEngine::jamInitial);
    crc.update(bytes.data(), split);
    crc.update(bytes.data() + split, 0);
    crc.update(bytes.data() + split, bytes.size() - split);
    return crc.value();
}

// The register left behind by the bitwise reference in seal().
uint32_t reference(std::vector<uint8_t> bytes)
{
    const size_t length = bytes.size();
    seal(bytes);
    return uint32_t(bytes[length]) | uint32_t(bytes[length + 1]) << 8 | uint32_t(bytes[length + 2]) << 16 |
           uint32_t(bytes[length + 3]) << 24;
}

} // namespace

TEST(CrcEngine, CheckValueAndAgreementWithABitwiseCrcOnRandomData)
{
    const std::string digits = "123456789";
    EXPECT_EQ(jamcrc(std::vector<uint8_t>(digits.begin(), digits.end()), 4), 0x340BC6D9u);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // Lengths run from 97 to 1940 and the split falls at a third, so the last piece starts at
        // changing offsets.
        const std::vector<uint8_t> data = pattern(seed * 97, seed);
        EXPECT_EQ(jamcrc(data, data.size() / 3), reference(data)) << "seed " << seed;
    }
}

TEST(CrcEngine, AFileWithItsCheckAppendedLeavesZero)
{
    std::vector<uint8_t> file = pattern(1000);
    seal(file);
    EXPECT_EQ(jamcrc(file, 0), 0u);
    file[500] ^= 0x01;
    EXPECT_NE(jamcrc(file, 0), 0u);
}
