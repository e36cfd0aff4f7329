/*
 * Feeds Intel HEX text to the reader and checks the image it builds or the message it refuses
 * with. Accepted files must have their gaps filled with 0xFF, their extended addresses applied and
 * repeated equal bytes allowed. The refused rows must give the exact message, with the line number
 * where the fault has one.
 */
#include "firmware/intelhex.h"
#include "tests/firmware/recorder.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

struct HexCase
{
    const char* name;
    std::string text;
    const char* error; // nullptr: accepted
};

// The checksum makes all bytes of a record add up to 0 modulo 256: 04+00+00+00+01+02+03+04 is
// 0x0E, so F2 is right and F5 is refused. In the limit row the 04 record supplies the upper 16
// address bits, 0001, which gives 0x10000.
const HexCase kCases[] = {
    {"checksum", ":0400000001020304F5\n:00000001FF\n", "line 1: the checksum does not match"},
    {"not hex", ":04000000010203G4F2\n:00000001FF\n", "line 1: not an Intel HEX record"},
    {"count disagrees with length", ":0500000001020304F1\n:00000001FF\n", "line 1: not an Intel HEX record"},
    {"no colon", "0400000001020304F2\n", "line 1: not an Intel HEX record"},
    {"record type 06", ":00000006FA\n:00000001FF\n", "line 1: record type 06 is not part of Intel HEX"},
    {"cut short", ":0400000001020304F2\n", "the end-of-file record is missing: the file may be cut short"},
    {"after the end", ":0400000001020304F2\n:00000001FF\n:0400000001020304F2\n",
     "line 3: a record after the end-of-file record"},
    {"no data", ":00000001FF\n", "the file holds no data"},
    {"beyond the limit", ":020000040001F9\n:0400000001020304F2\n:00000001FF\n",
     "line 2: data at address 0x10000 lies beyond the 4096 bytes a firmware file can hold"},
    {"overlap that changes a byte", ":0400000001020304F2\n:02000200AABB97\n:00000001FF\n",
     "line 2: the byte at address 0x2 differs from the one an earlier record gave"},
};

} // namespace

TEST(IntelHex, BuildsTheImageFromAddressZeroWithGapsErased)
{
    // A record at 0x0002, a segment base of 0x100 (address 0x1000) and a start address.
    const std::string text = ":0200020011AA41\r\n"
                             ":020000020100FB\r\n"
                             ":02000000BBCC77\r\n"
                             ":0400000300000000F9\r\n"
                             "\r\n"
                             ":00000001FF\r\n";
    std::vector<uint8_t> image;
    wxString error;
    ASSERT_TRUE(readIntelHex(bytes(text), 0x100000, image, error)) << str(error);
    // The segment base 0x100 times 16 is 0x1000, and two data bytes there end the image at 0x1002.
    // The start address record adds no data, and the blank line is skipped.
    ASSERT_EQ(image.size(), 0x1002u);
    EXPECT_EQ(image[0], 0xFF);
    EXPECT_EQ(image[2], 0x11);
    EXPECT_EQ(image[3], 0xAA);
    EXPECT_EQ(image[0x0FFF], 0xFF);
    EXPECT_EQ(image[0x1000], 0xBB);
    EXPECT_EQ(image[0x1001], 0xCC);
}

TEST(IntelHex, AcceptsARecordThatRepeatsBytesAlreadyGiven)
{
    std::vector<uint8_t> image;
    wxString error;
    ASSERT_TRUE(readIntelHex(bytes(":0400000001020304F2\n:020002000304F5\n:00000001FF\n"), 4096, image, error))
        << str(error);
    // The second record gives 3 and 4 for addresses 2 and 3 again, so the image neither grows nor
    // changes.
    EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(IntelHex, RefusesBrokenFilesNamingTheLine)
{
    for (const HexCase& c : kCases) {
        std::vector<uint8_t> image;
        wxString error;
        EXPECT_FALSE(readIntelHex(bytes(c.text), 4096, image, error)) << c.name;
        EXPECT_EQ(str(error), c.error) << c.name;
    }
}
