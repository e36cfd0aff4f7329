// The firmware file's SHA-256 and its pin: the published vectors, a file-sized buffer
// against the system's sha256sum, and the pinned digest in either case.
#include "firmware/sha256.h"
#include "firmware/sha256pin.h"
#include "tests/support/sha256sum.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <string>
#include <vector>

namespace {

// Checks the hex digest function against constants and against the system's sha256sum, then the
// comparison of a digest with a pin. bytesOf turns text into the byte vector sha256Hex takes. The
// digest of "abc" serves again in the pin test, which also fixes the shape a pin text must have.
std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(Sha256, KnownVectors)
{
    EXPECT_EQ(sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex(bytesOf("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes leave no room for padding and length in the first 64-byte block, so a second block
    // is hashed.
    EXPECT_EQ(sha256Hex(bytesOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// As large as a firmware file may be, with every byte value.
TEST(Sha256, AMegabyteAgreesWithSha256sum)
{
    std::vector<uint8_t> bytes(0x100000);
    // 7 is odd, so k * 7 takes all 256 byte values; k >> 11 shifts the pattern every 2048 bytes.
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(k * 7 + (k >> 11));
    TempDir folder;
    const wxString path = folder.file("image.bin");
    ASSERT_TRUE(wxFFile(path, "wb").Write(bytes.data(), bytes.size()));
    EXPECT_EQ(sha256Hex(bytes), sha256sumOf(path));
}

TEST(Sha256, APinMatchesInEitherCaseAndNamesBothDigestsWhenNot)
{
    const std::string digest = sha256Hex(bytesOf("abc"));
    wxString problem;
    EXPECT_TRUE(matchesPinnedSha256("/fw/a.frw", digest, wxString(digest).Upper(), problem));
    EXPECT_TRUE(matchesPinnedSha256("/fw/a.frw", digest, digest, problem));
    // Passed in upper case but looked for in lower case, so the message must show the pin lowered.
    const std::string other(64, 'f');
    EXPECT_FALSE(matchesPinnedSha256("/fw/a.frw", digest, wxString(other).Upper(), problem));
    EXPECT_TRUE(problem.Contains("/fw/a.frw") && problem.Contains(digest) && problem.Contains(other)) << problem;

    EXPECT_TRUE(isSha256Text(wxString(digest).Upper()));
    // The last two have 64 characters, so only the character check can reject them.
    for (const std::string& bad : {std::string(), digest.substr(1), digest + "0", digest.substr(1) + "g",
                                   " " + digest.substr(1)})
        EXPECT_FALSE(isSha256Text(bad)) << bad;
}

} // namespace
