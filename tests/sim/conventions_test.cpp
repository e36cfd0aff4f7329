/*
 * Checks applicationCrc against fixed CRC-24 results, once while compiling and otherwise as
 * GoogleTest cases over whole strings.
 */
#include "sim/conventions.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using varnosim::applicationCrc;

namespace {

std::array<std::uint8_t, 3> crcOf(const std::string& text)
{
    return applicationCrc(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

constexpr std::uint8_t kCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
static_assert(applicationCrc(kCheck, sizeof kCheck)[0] == 0x21, "usable at compile time");

} // namespace

TEST(ApplicationCrc, IsCrc24OpenPgpMostSignificantByteFirst)
{
    EXPECT_EQ(crcOf("123456789"), (std::array<std::uint8_t, 3>{0x21, 0xCF, 0x02}));
    EXPECT_EQ(crcOf(""), (std::array<std::uint8_t, 3>{0xB7, 0x04, 0xCE}));
}

TEST(ApplicationCrc, LeavesOutTrailingErasedBytesOnly)
{
    EXPECT_EQ(crcOf("123456789\xFF\xFF"), crcOf("123456789"));
    EXPECT_EQ(crcOf("\xFF\xFF"), crcOf(""));
    // The literal is split because \xFF6789 would read as one hex escape. An FF with data after it
    // still counts.
    EXPECT_NE(crcOf("12345\xFF" "6789"), crcOf("123456789"));
    // A trailing 00 is not trimmed; the length 10 keeps it in the string.
    EXPECT_NE(crcOf(std::string("123456789\0", 10)), crcOf("123456789"));
}
