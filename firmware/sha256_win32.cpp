#include "firmware/sha256.h"

#include "firmware/hexbytes.h"

#include <windows.h>

#include <bcrypt.h>

// BCryptHash needs Windows 10; the provider, a hash object and its steps serve every
// version the program runs on. The provider and object are made per call: a file is
// hashed once a run, and nothing is shared between the cards' threads.
std::string sha256Hex(const std::vector<uint8_t>& bytes)
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        return std::string();
    BCRYPT_HASH_HANDLE hash = nullptr;
    UCHAR digest[32];
    // The data is handed over in pieces: BCryptHashData takes a 32-bit length.
    bool done = BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    while (done && left > 0) {
        const ULONG piece = static_cast<ULONG>(left < 0x40000000 ? left : 0x40000000);
        done = BCRYPT_SUCCESS(BCryptHashData(hash, const_cast<PUCHAR>(at), piece, 0));
        at += piece;
        left -= piece;
    }
    done = done && BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0));
    if (hash)
        BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return done ? hexDigits(digest, sizeof digest) : std::string();
}
