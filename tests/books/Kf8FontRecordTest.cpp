/*
 * Checks DecodeKf8Font against records built by MakeKf8FontRecord. One parameterized suite
 * round-trips a sample font through each mix of zlib compression and XOR key. The other takes a
 * compressed, keyed record, damages one header field or byte through a lambda, and expects the
 * decode to fail and clear its output. The damage lambdas write big-endian words at offsets 4, 12,
 * 16 and 20, which the case names tie to the stated size, data offset, key length and key offset.
 */
#include "engine/books/Kf8FontRecord.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Limits.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/Kf8BookWriter.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A font-like file: long enough that obfuscation covers only its start.
std::string SampleFont() {
    std::string font = "OTTO";
    // The loop stops as soon as the size reaches 5000, so the font is always at least 5000 bytes
    // long; the damage case that states 4999 can therefore never match it.
    for (int i = 0; font.size() < 5000; ++i)
        font += "glyph " + std::to_string(i * 7919) + ";";
    return font;
}

// Writes v most significant byte first, so 1u << 30 becomes 0x40 0x00 0x00 0x00; the caller must
// keep at + 3 inside the string.
void SetU32(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v >> 24);
    s[at + 1] = char(v >> 16);
    s[at + 2] = char(v >> 8);
    s[at + 3] = char(v);
}

struct FontCase {
    const char* what;
    bool compress;
    std::string key;
};

class Kf8Fonts : public testing::TestWithParam<FontCase> {};

TEST_P(Kf8Fonts, DecodeToTheFontFile) {
    const std::string font = SampleFont();
    std::vector<uint8_t> decoded;
    ASSERT_TRUE(DecodeKf8Font(Bytes(MakeKf8FontRecord(font, GetParam().compress, GetParam().key)),
                              decoded));
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), font);
}

const FontCase kFontCases[] = {
    {"stored as it is", false, ""},
    {"zlib", true, ""},
    {"XOR", false, "0123456789abcdefghij"},
    {"XOR then zlib as the corpus font", true, "0123456789abcdefghij"},
    {"a one-byte key", true, "k"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Kf8Fonts, testing::ValuesIn(kFontCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

struct DamageCase {
    const char* what;
    std::function<void(std::string&)> damage;
};

class Kf8FontDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(Kf8FontDamage, IsRefused) {
    std::string record = MakeKf8FontRecord(SampleFont(), true, "0123456789abcdefghij");
    GetParam().damage(record);
    // Seeded with three bytes so that the check below shows a refused record empties the output
    // instead of leaving old bytes in it.
    std::vector<uint8_t> decoded{1, 2, 3};
    EXPECT_FALSE(DecodeKf8Font(Bytes(record), decoded));
    EXPECT_TRUE(decoded.empty());
}

// With a key length of 0 the data stays XORed, so its zlib stream cannot be read and that case
// must fail too; the other zlib case flips a byte ten from the end to break the stream.
const DamageCase kDamageCases[] = {
    {"no FONT magic", [](std::string& r) { r[0] = 'X'; }},
    {"a record shorter than its header", [](std::string& r) { r.resize(20); }},
    {"data offset past the record", [](std::string& r) { SetU32(r, 12, 1u << 30); }},
    {"data offset inside the header", [](std::string& r) { SetU32(r, 12, 8); }},
    {"key past the record", [](std::string& r) { SetU32(r, 20, 0xFFFFFFF0u); }},
    {"key longer than the record", [](std::string& r) { SetU32(r, 16, 1u << 30); }},
    {"a stated size that is wrong", [](std::string& r) { SetU32(r, 4, 4999); }},
    {"a stated size over the limit", [](std::string& r) { SetU32(r, 4, kMaxKf8FontBytes + 1); }},
    {"a zero size", [](std::string& r) { SetU32(r, 4, 0); }},
    {"a broken zlib stream", [](std::string& r) { r[r.size() - 10] ^= 0x55; }},
    {"a key length of 0 leaves the data XORed", [](std::string& r) { SetU32(r, 16, 0); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, Kf8FontDamage, testing::ValuesIn(kDamageCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

}  // namespace
