#pragma once

#include <cstdint>
#include <vector>

// Decodes a KF8 FONT record (an embedded font) into the font file. Layout (big-endian):
//   "FONT", decoded size (4), flags (8: 0x1 zlib-compressed, 0x2 obfuscated), data offset (12),
//   XOR key length (16), XOR key offset (20).
// The data runs from its offset to the end of the record. An obfuscated font has its first 1040
// bytes XORed with the key repeated; then a compressed one is a zlib stream (RFC 1950). False
// when an offset lies outside the record, the decoded size is above kMaxKf8FontBytes or the
// result does not have the stated size.
[[nodiscard]] bool DecodeKf8Font(const std::vector<uint8_t>& record, std::vector<uint8_t>& font);
