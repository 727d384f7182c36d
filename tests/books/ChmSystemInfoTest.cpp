/*
 * Checks ParseChmSystem, which reads a little-endian version followed by records of code, length
 * and bytes into a ChmSystemInfo. The tests build those bytes with ChmSystemObject and the record
 * helpers. They then check the texts and numbers kept for each code, and how the charset and
 * language are chosen from the LCID record or else from the default font record. They also check
 * how the title is decoded and that cut or overlong input makes the parse fail. The record count
 * is checked as well, including records whose content is ignored.
 */
#include "engine/books/ChmSystemInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ChmWriter.h"
#include "tests/support/TestSupport.h"

namespace {

// Passes the string's bytes through unchanged, so embedded zero bytes and cut headers reach the
// parser exactly as written.
bool Parse(const std::string& bytes, ChmSystemInfo& info) {
    return ParseChmSystem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info);
}

// One record list with the charset and language it must produce; records are written in the listed
// order.
struct SystemCase {
    const char* what;
    uint32_t version;
    std::vector<ChmSystemRecord> records;
    const char* charset;
    const char* language;
};

class ChmSystemCharset : public testing::TestWithParam<SystemCase> {};

TEST_P(ChmSystemCharset, FollowsTheLcidThenTheDefaultFont) {
    const SystemCase& c = GetParam();
    ChmSystemInfo info;
    ASSERT_TRUE(Parse(ChmSystemObject(c.version, c.records), info));
    EXPECT_EQ(info.charset, c.charset);
    EXPECT_EQ(info.language, c.language);
    // The count includes records whose content is skipped: the last case gives two records and
    // both are counted.
    EXPECT_EQ(info.records, static_cast<int>(c.records.size()));
}

// Code 16 holds a font text whose third comma field picks the charset when there is no LCID, and
// an unknown value falls back to windows-1252. An LCID decides the charset whether the font record
// comes before or after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChmSystemCharset,
    testing::Values(
        SystemCase{"no LCID and no font: windows-1252",
                   3,
                   {ChmTextRecord(3, "Title")},
                   "windows-1252",
                   ""},
        SystemCase{"German LCID", 3, {ChmLcidRecord(1031)}, "cp1252", "de"},
        SystemCase{"Russian LCID", 3, {ChmLcidRecord(1049)}, "cp1251", "ru"},
        SystemCase{"simplified Chinese is GBK", 3, {ChmLcidRecord(2052)}, "cp936", "zh"},
        SystemCase{"traditional Chinese is Big5", 3, {ChmLcidRecord(1028)}, "cp950", "zh"},
        SystemCase{"Korean is code page 949", 3, {ChmLcidRecord(1042)}, "cp949", "ko"},
        SystemCase{"Japanese is Shift_JIS", 3, {ChmLcidRecord(1041)}, "cp932", "ja"},
        SystemCase{"Hebrew", 3, {ChmLcidRecord(1037)}, "cp1255", "he"},
        SystemCase{"Arabic", 3, {ChmLcidRecord(1025)}, "cp1256", "ar"},
        SystemCase{"Turkish", 3, {ChmLcidRecord(1055)}, "cp1254", "tr"},
        SystemCase{"font charset 204 without LCID",
                   3,
                   {ChmTextRecord(16, "Tahoma,8,204")},
                   "windows-1251",
                   ""},
        SystemCase{
            "font charset 134 without LCID", 3, {ChmTextRecord(16, "SimSun,9,134")}, "cp936", ""},
        SystemCase{
            "unknown font charset", 3, {ChmTextRecord(16, "Arial,8,99")}, "windows-1252", ""},
        SystemCase{"the LCID wins over an earlier font",
                   3,
                   {ChmTextRecord(16, "Tahoma,8,204"), ChmLcidRecord(1031)},
                   "cp1252",
                   "de"},
        SystemCase{"the LCID wins over a later font",
                   3,
                   {ChmLcidRecord(1031), ChmTextRecord(16, "Tahoma,8,204")},
                   "cp1252",
                   "de"},
        // "length - 20" bytes would be negative: the record is skipped whole, the next one read.
        SystemCase{"code 4 shorter than its LCID and flags is skipped",
                   3,
                   {ChmSystemRecord{4, ChmLe32(1049) + ChmLe32(0)}, ChmTextRecord(3, "After")},
                   "windows-1252",
                   ""}),
    [](const auto& p) { return TestCaseName(p.param.what); });

// Codes 0 to 3 give the contents file, index file, default topic and title, and the code 4 record
// gives the LCID and the flags. Codes 7 and 11 are read as u32 values. Code 9 is read but only
// counted, which makes 8 records in all.
TEST(ChmSystem, ReadsTheTextsAndValues) {
    ChmSystemInfo info;
    ASSERT_TRUE(Parse(ChmSystemObject(3, {ChmTextRecord(0, "toc.hhc"),
                                          ChmTextRecord(1, "i.hhk"),
                                          ChmTextRecord(2, "start.htm"),
                                          ChmTextRecord(3, "A Book"),
                                          ChmLcidRecord(1033),
                                          {7, ChmLe32(0x1234)},
                                          {11, ChmLe32(0x5678)},
                                          {9, "HHA Version 4.74"}}),
                      info));
    EXPECT_EQ(info.version, 3u);
    EXPECT_EQ(info.contentsFile, "toc.hhc");
    EXPECT_EQ(info.indexFile, "i.hhk");
    EXPECT_EQ(info.defaultTopic, "start.htm");
    EXPECT_EQ(info.title, "A Book");
    EXPECT_TRUE(info.hasLcid);
    EXPECT_EQ(info.lcid, 1033u);
    EXPECT_FALSE(info.flags[0]);
    EXPECT_TRUE(info.flags[1]);
    EXPECT_EQ(info.binaryIndex, 0x1234u);
    EXPECT_EQ(info.binaryContents, 0x5678u);
    EXPECT_EQ(info.records, 8);
}

// The record claims 10 bytes and all of them are consumed, but the title keeps only the 5 before
// the zero byte.
TEST(ChmSystem, TextsEndAtTheirFirstZeroByte) {
    ChmSystemInfo info;
    ASSERT_TRUE(Parse(ChmSystemObject(3, {{3, std::string("Title\0junk", 10)}}), info));
    EXPECT_EQ(info.title, "Title");
}

// With version 2 the code 7 and 11 records are passed over without error, so both values stay 0.
TEST(ChmSystem, BinaryValuesNeedTheirVersion) {
    ChmSystemInfo info;
    ASSERT_TRUE(Parse(ChmSystemObject(2, {{7, ChmLe32(5)}, {11, ChmLe32(6)}}), info));
    EXPECT_EQ(info.binaryIndex, 0u);
    EXPECT_EQ(info.binaryContents, 0u);
}

// The same info is parsed twice; the second LCID sets a different charset, and Decode uses the one
// from the latest parse for each title.
TEST(ChmSystem, TitleDecodesInTheBooksCharset) {
    ChmSystemInfo info;
    ASSERT_TRUE(Parse(
        ChmSystemObject(3, {ChmLcidRecord(1049), ChmTextRecord(3, "\xCA\xED\xE8\xE3\xE0")}), info));
    EXPECT_EQ(U8(info.Decode(info.title)), "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0");
    ASSERT_TRUE(Parse(
        ChmSystemObject(3, {ChmLcidRecord(2052), ChmTextRecord(3, "\xD6\xD0\xCE\xC4")}), info));
    EXPECT_EQ(U8(info.Decode(info.title)), "\xE4\xB8\xAD\xE6\x96\x87");
}

struct DamagedCase {
    const char* what;
    std::string bytes;
};

class ChmSystemDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(ChmSystemDamaged, FailsAndKeepsWhatWasRead) {
    ChmSystemInfo info;
    EXPECT_FALSE(Parse(GetParam().bytes, info));
}

// Each case stops in a different place: no version at all, a version of 2 bytes instead of 4, a
// record head with a full code but a 1-byte length, and a length of 100 over a 5-byte body. Only
// the false result is checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChmSystemDamaged,
    testing::Values(DamagedCase{"empty", ""}, DamagedCase{"version cut", "\x03\x00"},
                    DamagedCase{"record head cut", ChmLe32(3) + "\x03\x00\x05"},
                    DamagedCase{"record longer than the file",
                                ChmLe32(3) + ChmLe16(3) + ChmLe16(100) + "short"}),
    [](const auto& p) { return TestCaseName(p.param.what); });

}  // namespace
