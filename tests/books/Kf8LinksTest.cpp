/*
 * Tests the parsers and formatters for kindle: links: bare base-32 numbers,
 * kindle:pos:fid:...:off:... positions, kindle:embed and kindle:flow resource numbers, and the
 * length of an embed link that sits in surrounding markup. Each table pairs an input with whether
 * it parses and the value expected.
 */
#include "engine/books/Kf8Links.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"
#include "tests/support/books/Kf8BookWriter.h"

namespace {

TEST(Kf8Links, ReadsBase32Numbers) {
    struct Case {
        const char* digits;
        bool ok;
        uint64_t value;
    };
    // Digits run 0-9 then A-V in either case, so "10" is 32 and "00000005JG" is 5*1024 + 19*32 +
    // 16 = 5744; ten V digits give the largest 50-bit value, W is no digit, and an empty string
    // fails.
    const Case cases[] = {
        {"0001", true, 1},  {"000C", true, 12},
        {"000H", true, 17}, {"00000005JG", true, 5744},  // the waste land's note link
        {"V", true, 31},    {"v", true, 31},
        {"10", true, 32},   {"VVVVVVVVVV", true, (1ull << 50) - 1},
        {"W", false, 0},    {"00-1", false, 0},
        {"", false, 0},     {"0000000000000", false, 0},  // 13 digits
    };
    for (const Case& c : cases) {
        uint64_t value = 0;
        EXPECT_EQ(ParseKf8Base32(c.digits, value), c.ok) << c.digits;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.digits;
        }
    }
}

TEST(Kf8Links, ReadsPositionLinks) {
    struct Case {
        const char* uri;
        bool ok;
        uint32_t fid;
        uint64_t offset;
    };
    // The fid takes exactly four digits and the offset exactly ten, so four V digits give 32^4 - 1
    // = 1048575; a short or long digit run, a ';' in place of ':' or a non-digit each make the
    // link fail.
    const Case cases[] = {
        {"kindle:pos:fid:000C:off:00000005JG", true, 12, 5744},
        {"kindle:pos:fid:0000:off:0000000000", true, 0, 0},
        {"kindle:pos:fid:VVVV:off:VVVVVVVVVV", true, 1048575, (1ull << 50) - 1},
        {"kindle:pos:fid:000C:off:00000005J", false, 0, 0},    // 9 digits
        {"kindle:pos:fid:000C:off:00000005JGX", false, 0, 0},  // 11
        {"kindle:pos:fid:00C:off:000000005JG", false, 0, 0},
        {"kindle:pos:fid:000C;off:00000005JG", false, 0, 0},
        {"kindle:pos:fid:000W:off:00000005JG", false, 0, 0},
        {"kindle:embed:0001", false, 0, 0},
    };
    for (const Case& c : cases) {
        Kf8Position position;
        EXPECT_EQ(ParseKindlePos(c.uri, position), c.ok) << c.uri;
        if (!c.ok) continue;
        EXPECT_EQ(position.fid, c.fid) << c.uri;
        EXPECT_EQ(position.offset, c.offset) << c.uri;
    }
    // Formatting pads with zeros to those same widths and writes upper-case digits, the inverse of
    // the first case.
    EXPECT_EQ(KindlePos(12, 5744), "kindle:pos:fid:000C:off:00000005JG");
}

TEST(Kf8Links, ReadsResourceAndFlowLinks) {
    uint32_t number = 0;
    // Four digits may be followed by a '?' query, while a fifth digit or any other trailing
    // character fails; each prefix accepts only its own kind of link.
    EXPECT_TRUE(ParseKindleEmbed("kindle:embed:0001?mime=image/jpeg", number));
    EXPECT_EQ(number, 1u);
    EXPECT_TRUE(ParseKindleEmbed("kindle:embed:000H", number));
    EXPECT_EQ(number, 17u);
    EXPECT_FALSE(ParseKindleEmbed("kindle:embed:000", number));
    EXPECT_FALSE(ParseKindleEmbed("kindle:embed:00011", number));
    EXPECT_FALSE(ParseKindleEmbed("kindle:flow:0001", number));
    EXPECT_TRUE(ParseKindleFlow("kindle:flow:0001?mime=text/css", number));
    EXPECT_EQ(number, 1u);
    EXPECT_FALSE(ParseKindleFlow("kindle:flow:0001x", number));

    // The length counts from the start through the digits and any query: 17 for the bare link, 17
    // + 14 = 31 with "?mime=font/otf" before the ')', and 33 before a quote; a malformed link
    // gives 0.
    EXPECT_EQ(KindleEmbedLength("kindle:embed:0001)"), 17u);
    EXPECT_EQ(KindleEmbedLength("kindle:embed:0001?mime=font/otf) format"), 31u);
    EXPECT_EQ(KindleEmbedLength("kindle:embed:0001?mime=image/jpeg\""), 33u);
    EXPECT_EQ(KindleEmbedLength("kindle:embed:00"), 0u);
    EXPECT_EQ(KindleEmbedLength("kindle:flow:0001"), 0u);
}

}  // namespace
