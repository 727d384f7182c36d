#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads a forward-encoded variable-width number of MOBI index entries at data[*at]: 7 bits per
// byte, most significant group first, the last byte marked by its top bit (0x11111 is 04 22 91).
// On success advances *at past it. False when the number runs past `size`, takes more than
// kMaxMobiVarintBytes bytes or does not fit 32 bits.
[[nodiscard]] bool ReadForwardVarint(const uint8_t* data, size_t size, size_t* at, uint32_t& value);

// A decimal number of 1 to 10 digits that fits 32 bits, as MOBI texts and indexes write offsets
// ("filepos=0000012345", the insert positions of KF8 fragments); false for anything else.
[[nodiscard]] bool ParseMobiDecimal(std::string_view digits, uint32_t& value);
