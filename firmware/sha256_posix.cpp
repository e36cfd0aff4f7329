/*
 * Hashes the bytes in one nettle pass and returns the 32-byte digest as 64 lower-case hex digits.
 */
#include "firmware/sha256.h"

#include "firmware/hexbytes.h"

#include <nettle/sha2.h>

std::string sha256Hex(const std::vector<uint8_t>& bytes)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), bytes.data());
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    return hexDigits(digest, sizeof digest);
}
