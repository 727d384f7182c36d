/*
 * Computes a SHA-1 digest in one call. Sha1 passes each whole 64-byte block of the input straight
 * to Compress, then builds the padded final block or blocks in a local buffer. Compress expands
 * one block into 80 schedule words and runs 80 rounds, adding the result into the five state
 * words. The digest is those five words written out big-endian.
 */
#include "engine/core/Sha1.h"

#include <cstring>

namespace {

// Used here with counts 1, 5 and 30 only; a count of 0 would shift by 32.
uint32_t Rotate(uint32_t value, int bits) {
    return value << bits | value >> (32 - bits);
}

// One 64-byte block into the state.
void Compress(uint32_t state[5], const uint8_t* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
               uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 80; ++i)
        w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const uint32_t t = Rotate(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotate(b, 30);
        b = a;
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

Sha1Digest Sha1(const void* data, size_t size) {
    // Standard SHA-1 initial state.
    uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t whole = size / 64 * 64;
    for (size_t at = 0; at < whole; at += 64)
        Compress(state, bytes + at);
    // The rest, a 0x80 byte, zeros, and the message length in bits (big-endian, 64 bits).
    uint8_t tail[128] = {};
    const size_t rest = size - whole;
    // Skipped when rest is 0, so a null data pointer with size 0 never reaches memcpy.
    if (rest) std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    // The padding needs at least 9 bytes: rest 55 gives 55+1+8 = 64, one block; rest 56 gives 65,
    // so the length spills into a second block of 128 bytes in all.
    const size_t tailBytes = rest + 1 + 8 <= 64 ? 64 : 128;
    const uint64_t bits = uint64_t(size) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailBytes - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t at = 0; at < tailBytes; at += 64)
        Compress(state, tail + at);
    Sha1Digest digest;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            digest[size_t(4 * i + j)] = static_cast<uint8_t>(state[i] >> (24 - 8 * j));
    return digest;
}
