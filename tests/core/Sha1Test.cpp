/*
 * Checks Sha1 against known digests, turning each returned byte into two lowercase hex digits for
 * the comparison.
 */
#include "engine/core/Sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The high nibble comes first, so a byte 0xa9 gives "a9".
std::string Hex(const Sha1Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

struct Sha1Case {
    std::string message;
    const char* digest;
};

// The FIPS 180 examples, and messages whose padding falls on either side of a block end.
TEST(Sha1, KnownDigests) {
    // Fifty-five bytes plus the 0x80 pad byte and the 8-byte length fill exactly one 64-byte
    // block. Sixty-four bytes push the padding into a second block.
    const Sha1Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
        {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
    };
    for (const Sha1Case& c : cases)
        EXPECT_EQ(Hex(Sha1(c.message.data(), c.message.size())), c.digest)
            << c.message.size() << " bytes";
}

}  // namespace
