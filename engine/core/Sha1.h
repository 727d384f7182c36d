#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// SHA-1 (FIPS 180-4) of a byte string. Used where a format names it (the key of the IDPF font
// obfuscation of EPUB), never for security.
using Sha1Digest = std::array<uint8_t, 20>;
Sha1Digest Sha1(const void* data, size_t size);
