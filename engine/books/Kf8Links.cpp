/*
 * Parses the kindle: URIs of KF8 text with one base-32 reader. The embed and flow forms share a
 * prefix-and-digits helper, and KindleEmbedLength reuses the embed parser to measure such a URI
 * inside running text.
 */
#include "engine/books/Kf8Links.h"

namespace {

constexpr size_t kMaxBase32Digits = 12;
constexpr std::string_view kPosPrefix = "kindle:pos:fid:";
constexpr std::string_view kOffMark = ":off:";
constexpr std::string_view kEmbedPrefix = "kindle:embed:";
constexpr std::string_view kFlowPrefix = "kindle:flow:";
constexpr size_t kFidDigits = 4;
constexpr size_t kOffDigits = 10;
constexpr size_t kResourceDigits = 4;

// The number right after `prefix`, of exactly `digits` digits, then nothing or a query.
bool ParseNumberAfter(std::string_view uri, std::string_view prefix, size_t digits,
                      uint32_t& value) {
    if (uri.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = uri.substr(prefix.size());
    if (rest.size() < digits) return false;
    // Longer text must go on with a query: "kindle:embed:0001?mime=image/jpeg" passes,
    // "kindle:embed:00012" fails.
    if (rest.size() > digits && rest[digits] != '?') return false;
    uint64_t number = 0;
    // Keeps the cast to 32 bits exact.
    if (!ParseKf8Base32(rest.substr(0, digits), number) || number > UINT32_MAX) return false;
    value = uint32_t(number);
    return true;
}

}  // namespace

bool ParseKf8Base32(std::string_view digits, uint64_t& value) {
    // Twelve digits give at most 60 bits, so number * 32 never overflows the 64-bit value.
    if (digits.empty() || digits.size() > kMaxBase32Digits) return false;
    uint64_t number = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'V')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'v')
            digit = c - 'a' + 10;
        else
            return false;
        // Most significant digit first: "1V" gives 1 * 32 + 31 = 63.
        number = number * 32 + uint64_t(digit);
    }
    value = number;
    return true;
}

bool ParseKindlePos(std::string_view uri, Kf8Position& position) {
    // The exact total length fixes both digit counts at once, so the offset digits are simply the
    // last ten characters.
    if (uri.size() != kPosPrefix.size() + kFidDigits + kOffMark.size() + kOffDigits ||
        uri.substr(0, kPosPrefix.size()) != kPosPrefix ||
        uri.substr(kPosPrefix.size() + kFidDigits, kOffMark.size()) != kOffMark)
        return false;
    uint64_t fid = 0, offset = 0;
    if (!ParseKf8Base32(uri.substr(kPosPrefix.size(), kFidDigits), fid) ||
        !ParseKf8Base32(uri.substr(uri.size() - kOffDigits), offset))
        return false;
    // Four base-32 digits stay below 2^20, so the fid fits in 32 bits.
    position.fid = uint32_t(fid);
    position.offset = offset;
    return true;
}

bool ParseKindleEmbed(std::string_view uri, uint32_t& resource) {
    return ParseNumberAfter(uri, kEmbedPrefix, kResourceDigits, resource);
}

bool ParseKindleFlow(std::string_view uri, uint32_t& flow) {
    return ParseNumberAfter(uri, kFlowPrefix, kResourceDigits, flow);
}

size_t KindleEmbedLength(std::string_view text) {
    const size_t digitsEnd = kEmbedPrefix.size() + kResourceDigits;
    uint32_t resource = 0;
    if (text.size() < digitsEnd || !ParseKindleEmbed(text.substr(0, digitsEnd), resource)) return 0;
    size_t end = digitsEnd;
    // Without a query the URI ends right after its four digits; with one it runs to the first
    // quote, closing parenthesis, space, newline or tab, or to the end of the text.
    if (end < text.size() && text[end] == '?')
        while (end < text.size() && text[end] != '"' && text[end] != '\'' && text[end] != ')' &&
               text[end] != ' ' && text[end] != '\n' && text[end] != '\t')
            ++end;
    return end;
}
