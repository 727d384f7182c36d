#pragma once

#include <cstdint>
#include <string_view>

// The URIs inside a KF8 book's text and stylesheets. Numbers are base 32, most significant
// digit first, with the digits 0-9 then A-V (10-31).
//   kindle:pos:fid:XXXX:off:YYYYYYYYYY   a place: fragment XXXX, byte YYYYYYYYYY of it
//   kindle:embed:XXXX[?mime=...]         resource record XXXX, counting from 1
//   kindle:flow:NNNN[?mime=...]          flow NNNN of the FDST record (0 is the text itself)

// A base-32 number of up to 12 digits (any case); false for other characters, an empty text or
// a longer one.
[[nodiscard]] bool ParseKf8Base32(std::string_view digits, uint64_t& value);

struct Kf8Position {
    uint32_t fid = 0;
    uint64_t offset = 0;  // 10 digits reach 50 bits; the caller checks it against its part
};
// "kindle:pos:fid:XXXX:off:YYYYYYYYYY" (4 and 10 digits).
[[nodiscard]] bool ParseKindlePos(std::string_view uri, Kf8Position& position);
// "kindle:embed:XXXX" with an optional query; the resource number (from 1).
[[nodiscard]] bool ParseKindleEmbed(std::string_view uri, uint32_t& resource);
// "kindle:flow:NNNN" with an optional query; the flow number.
[[nodiscard]] bool ParseKindleFlow(std::string_view uri, uint32_t& flow);
// How long the "kindle:embed:XXXX" at the start of `text` is, with a "?mime=..." query up to a
// quote, a parenthesis or a blank; 0 when the text does not start with one.
size_t KindleEmbedLength(std::string_view text);
