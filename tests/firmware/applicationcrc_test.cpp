// The packer's CRC and the simulated card's are two implementations of one rule; both are
// held to values worked out apart from either (a bit-by-bit script), so that a rule both
// got wrong the same way cannot pass.
#include "firmware/applicationcrc.h"
#include "sim/conventions.h"
#include "tests/support/rowname.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct KnownCrc
{
    const char* name;
    std::string image;
    std::array<uint8_t, 3> crc;
};

std::string allByteValues()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

const KnownCrc knownCrcs[] = {
    {"check string", "123456789", {0x21, 0xCF, 0x02}},
    {"nothing", "", {0xB7, 0x04, 0xCE}},
    {"erased bytes only", std::string(16, '\xFF'), {0xB7, 0x04, 0xCE}},
    {"one zero byte", std::string(1, '\0'), {0x61, 0x69, 0xD3}},
    {"trailing erased bytes left out", "123456789" + std::string(7, '\xFF'), {0x21, 0xCF, 0x02}},
    {"erased bytes inside counted", "\xFF\x01\xFF", {0xA2, 0x18, 0xE7}},
    {"every byte value", allByteValues(), {0xF5, 0x70, 0xE9}},
};

class ApplicationCrcRule : public ::testing::TestWithParam<KnownCrc>
{
};

} // namespace

TEST_P(ApplicationCrcRule, PackerAndCardAgreeWithTheWorkedValue)
{
    const KnownCrc& row = GetParam();
    const auto* bytes = reinterpret_cast<const uint8_t*>(row.image.data());
    EXPECT_EQ(applicationCrc(bytes, row.image.size()), row.crc);
    EXPECT_EQ(varnosim::applicationCrc(bytes, row.image.size()), row.crc);
}

INSTANTIATE_TEST_SUITE_P(KnownImages, ApplicationCrcRule, ::testing::ValuesIn(knownCrcs), RowName());
