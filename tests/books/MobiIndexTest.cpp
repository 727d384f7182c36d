/*
 * Tests the MOBI index reader and its forward varint decoding against indexes built in memory by
 * WriteMobiIndex. Each test hands MobiIndex::Read a record reader over those bytes and checks what
 * it yields: entry labels, tag values per entry, CNCX strings, and the encoding. There are three
 * groups of cases: single entries decoded under chosen TAGX rows, a sound three-entry NCX index,
 * and copies of that index with single fields overwritten. Every refused case must also leave an
 * error text and no entries behind.
 */
#include "engine/books/MobiIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/books/MobiVarint.h"
#include "engine/core/Limits.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/MobiIndexWriter.h"

namespace {

// Records as a book would hold them, the index starting at record `first`.
PdbRecordReader ReaderOf(const std::vector<std::string>& records, uint32_t first = 5) {
    // The lambda holds its own copy of the records, so the reader stays valid after the caller's
    // vector is gone. Numbers below `first`, or past the last record, report failure.
    return [records, first](uint32_t index, std::vector<uint8_t>& out) {
        // `index < first` is tested first so that the unsigned subtraction cannot wrap. For
        // example, index 3 with first 5 fails here instead of becoming a huge offset.
        if (index < first || index - first >= records.size()) return false;
        const std::string& r = records[index - first];
        out.assign(r.begin(), r.end());
        return true;
    };
}

// Writes `v` big-endian at `at` without resizing, so `at + 3` must already be inside `s`; the
// damage cases use it to overwrite header fields in place.
void SetU32(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v >> 24);
    s[at + 1] = char(v >> 16);
    s[at + 2] = char(v >> 8);
    s[at + 3] = char(v);
}

TEST(MobiVarint, ReadsForwardNumbers) {
    struct Case {
        std::string bytes;
        bool ok;
        uint32_t value;
        size_t end;
    };
    // These cases pin down the format. A byte with the high bit set ends the number, and anything
    // after it is left unread, as the 0x8D 0x8D case ends at 1. More than 32 bits, a sixth byte,
    // or data ending before a marked byte are all refused.
    const Case cases[] = {
        {"\x81", true, 1, 1},
        {"\x04\x22\x91", true, 0x11111, 3},  // the public example
        {"\x8D\x8D", true, 13, 1},           // stops after the marked byte
        {"\x0F\x7F\x7F\x7F\xFF", true, 0xFFFFFFFF, 5},
        {"\x10\x00\x00\x00\x80", false, 0, 0},      // 2^32: over 32 bits
        {"\x00\x00\x00\x00\x00\x81", false, 0, 0},  // six bytes
        {"\x01\x02", false, 0, 0},                  // runs past the end
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        size_t at = 0;
        uint32_t value = 0;
        const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        // On failure only the return value is checked, so nothing is assumed about what `at` and
        // `value` hold afterwards.
        EXPECT_EQ(ReadForwardVarint(data, c.bytes.size(), &at, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(at, c.end);
        }
    }
    // Encoding must give the same bytes that reading accepts for 0x11111, so writer and reader
    // agree.
    EXPECT_EQ(EncodeForwardVarint(0x11111), "\x04\x22\x91");
}

// One entry decoded under given TAGX rows: what each tag holds, or that the entry is refused.
struct TagCase {
    const char* what;
    std::vector<IndexTagRow> rows;
    uint32_t controlBytes;
    std::string control;
    std::string values;
    bool ok;
    // Values expected per tag; a tag missing from this map must come back with no values at all.
    std::map<uint8_t, std::vector<uint32_t>> expected;
};

class MobiIndexTags : public testing::TestWithParam<TagCase> {};

TEST_P(MobiIndexTags, DecodeEntry) {
    const TagCase& c = GetParam();
    MobiIndexRecipe recipe;
    recipe.rows = c.rows;
    recipe.controlBytes = c.controlBytes;
    // One data record holding one entry whose control and value bytes are taken verbatim, so a
    // case can give bytes the writer would never produce.
    recipe.records = {{IndexEntryBytes{"SKEL0000000000", c.control, c.values}}};
    MobiIndex index;
    // The header record is number 5, matching ReaderOf's default first record.
    ASSERT_EQ(index.Read(ReaderOf(WriteMobiIndex(recipe)), 5), c.ok) << index.Error();
    if (!c.ok) {
        EXPECT_EQ(index.EntryCount(), 0u);
        return;
    }
    ASSERT_EQ(index.EntryCount(), 1u);
    EXPECT_EQ(index.Label(0), "SKEL0000000000");
    for (const IndexTagRow& row : c.rows) {
        // End rows only separate control bytes and carry no values, so they are not queried.
        if (row.endFlag) continue;
        const auto span = index.Values(0, row.tag);
        std::vector<uint32_t> got(span.begin(), span.end());
        const auto found = c.expected.find(row.tag);
        EXPECT_EQ(got, found == c.expected.end() ? std::vector<uint32_t>{} : found->second)
            << "tag " << int(row.tag);
    }
}

const IndexTagRow kEnd{0, 0, 0, 1};
// In the first case, control byte 0x0A gives tag 1 (mask 0x03) a count of 0x0A & 0x03 = 2. Tag 6
// (mask 0x0C) gets (0x0A & 0x0C) >> 2 = 2 occurrences of 2 values each, which is 4 values: {0,
// 924, 0, 924}.
const std::vector<IndexTagRow> kSkelRows = {{1, 1, 0x03, 0}, {6, 2, 0x0C, 0}, kEnd};
const std::vector<IndexTagRow> kNcxRows = NcxTagRows(false);
// Each end row closes one control byte, so these rows need controlBytes = 2. Tag 1 reads the first
// byte and tag 2 the second.
const std::vector<IndexTagRow> kTwoControlBytes = {{1, 1, 0x01, 0}, kEnd, {2, 1, 0x01, 0}, kEnd};

const TagCase kTagCases[] = {
    {"the first skeleton entry of the waste land: two occurrences of each tag",
     kSkelRows,
     1,
     "\x0A",
     "\x8D\x8D\x80\x07\x9C\x80\x07\x9C",
     true,
     {{1, {13, 13}}, {6, {0, 924, 0, 924}}}},
    {"one occurrence of each tag",
     kSkelRows,
     1,
     "\x05",
     "\x82\x80\x83",
     true,
     {{1, {2}}, {6, {0, 3}}}},
    {"a tag absent from the control byte", kSkelRows, 1, "\x04", "\x81\x82", true, {{6, {1, 2}}}},
    {"no tag present", kSkelRows, 1, std::string(1, '\0'), "", true, {}},
    {"an NCX entry with parent and child tags",
     kNcxRows,
     1,
     "\x7F",
     "\xA8\xBC\x80\x80\x81\x82\x83",
     true,
     {{1, {40}}, {2, {60}}, {3, {0}}, {4, {0}}, {21, {1}}, {22, {2}}, {23, {3}}}},
    {"tag 6 on mask 0x10 as in the multimedia sample",
     {{1, 1, 0x01, 0}, {6, 2, 0x10, 0}, kEnd},
     1,
     "\x11",
     "\x85\x83\x84",
     true,
     {{1, {5}}, {6, {3, 4}}}},
    {"two control bytes, a tag in each",
     kTwoControlBytes,
     2,
     "\x01\x01",
     "\x87\x88",
     true,
     {{1, {7}}, {2, {8}}}},
    {"padding after the last value is ignored",
     kSkelRows,
     1,
     "\x01",
     std::string("\x81\0\0", 3),
     true,
     {{1, {1}}}},
    {"a number of several bytes", kSkelRows, 1, "\x01", "\x04\x22\x91", true, {{1, {0x11111}}}},
    {"a value running past the entry", kSkelRows, 1, "\x05", "\x82\x00", false, {}},
    {"a value over 32 bits", kSkelRows, 1, "\x01", "\x10\x00\x00\x00\x80", false, {}},
    {"a full mask of two bits announces a count the reader does not take",
     kSkelRows,
     1,
     "\x03",
     "\x81\x81\x81\x81",
     false,
     {}},
};

// TestCaseName turns each case's description into a legal gtest parameter name.
INSTANTIATE_TEST_SUITE_P(Cases, MobiIndexTags, testing::ValuesIn(kTagCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

// Builds an index of `entries` NCX entries, labelled "0", "1", …. Entry i has position 100·i in
// tag 1, and tag 3 holds the CNCX offset of "Chapter i+1". All entries go into one data record and
// all strings into one CNCX record.
MobiIndexRecipe NcxRecipe(int entries) {
    MobiIndexRecipe recipe;
    recipe.rows = kNcxRows;
    CncxWriter cncx;
    std::vector<IndexEntryBytes> data;
    for (int i = 0; i < entries; ++i)
        data.push_back(MakeIndexEntry(
            std::to_string(i), recipe.rows, 1,
            {{1, {uint32_t(100 * i)}}, {3, {cncx.Add("Chapter " + std::to_string(i + 1))}}}));
    recipe.records = {data};
    recipe.cncx = {cncx.Record()};
    return recipe;
}

TEST(MobiIndex, ReadsEntriesOfSeveralRecordsAndTheirStrings) {
    MobiIndexRecipe recipe = NcxRecipe(3);
    // Split the entries over two data records.
    recipe.records = {{recipe.records[0][0], recipe.records[0][1]}, {recipe.records[0][2]}};
    MobiIndex index;
    ASSERT_TRUE(index.Read(ReaderOf(WriteMobiIndex(recipe)), 5)) << index.Error();
    ASSERT_EQ(index.EntryCount(), 3u);
    // NcxRecipe sets no encoding, so 65001 is the value the writer uses by default.
    EXPECT_EQ(index.Encoding(), 65001u);
    for (size_t i = 0; i < 3; ++i) {
        uint32_t position = 0, label = 0;
        ASSERT_TRUE(index.Value(i, 1, 0, position));
        EXPECT_EQ(position, 100 * i);
        ASSERT_TRUE(index.Value(i, 3, 0, label));
        std::string text;
        ASSERT_TRUE(index.String(label, text));
        EXPECT_EQ(text, "Chapter " + std::to_string(i + 1));
        // Tag 4 is one of the NCX rows but was never given a value, so HasTag must report it
        // absent.
        EXPECT_FALSE(index.HasTag(i, 4));
    }
    std::string text;
    EXPECT_FALSE(index.String(0x10000, text));  // a second CNCX record that does not exist
    EXPECT_FALSE(index.String(0xFFFF, text));   // past the record
    uint32_t value = 0;
    // Entry 3 is one past the last entry, and occurrence 1 of tag 1 does not exist because each
    // entry holds one value. Both lookups must fail without touching `value`'s meaning.
    EXPECT_FALSE(index.Value(3, 1, 0, value));
    EXPECT_FALSE(index.Value(0, 1, 1, value));
}

TEST(MobiIndex, StringLengthPastItsRecordIsRefused) {
    MobiIndexRecipe recipe = NcxRecipe(1);
    // The varint announces 50 bytes of string but only 5 follow. Read still succeeds; only String
    // on offset 0 fails.
    recipe.cncx = {EncodeForwardVarint(50) + "short"};
    MobiIndex index;
    ASSERT_TRUE(index.Read(ReaderOf(WriteMobiIndex(recipe)), 5));
    std::string text;
    EXPECT_FALSE(index.String(0, text));
}

// A damaged index, made by changing the records of a sound one.
struct DamageCase {
    const char* what;
    std::function<void(std::vector<std::string>&)> damage;
};

class MobiIndexDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(MobiIndexDamage, IsRefused) {
    // Each case starts from the same sound three-entry index. The byte offsets used below are
    // positions in the records as WriteMobiIndex lays them out for this recipe.
    std::vector<std::string> records = WriteMobiIndex(NcxRecipe(3));
    GetParam().damage(records);
    MobiIndex index;
    EXPECT_FALSE(index.Read(ReaderOf(records), 5));
    EXPECT_FALSE(index.Error().empty());
    EXPECT_EQ(index.EntryCount(), 0u);
}

// Record 0 is the header, 1 the data record, 2 the CNCX record.
const DamageCase kDamageCases[] = {
    {"no INDX magic", [](auto& r) { r[0][0] = 'X'; }},
    {"a header record too short for its fields", [](auto& r) { r[0].resize(100); }},
    {"header length past the record", [](auto& r) { SetU32(r[0], 4, 100000); }},
    {"TAGX offset past the record", [](auto& r) { SetU32(r[0], 180, 100000); }},
    {"TAGX offset near 2^32", [](auto& r) { SetU32(r[0], 180, 0xFFFFFFF0u); }},
    {"TAGX length past the record", [](auto& r) { SetU32(r[0], 196, 100000); }},
    {"TAGX length below its header", [](auto& r) { SetU32(r[0], 196, 4); }},
    {"no control bytes", [](auto& r) { SetU32(r[0], 200, 0); }},
    {"too many control bytes", [](auto& r) { SetU32(r[0], 200, kMaxMobiIndexControlBytes + 1); }},
    {"a data record that is missing", [](auto& r) { SetU32(r[0], 24, 5); }},
    {"a CNCX record that is missing", [](auto& r) { SetU32(r[0], 52, 2); }},
    {"too many data records", [](auto& r) { SetU32(r[0], 24, kMaxMobiIndexRecords + 1); }},
    {"too many entries declared", [](auto& r) { SetU32(r[0], 36, kMaxMobiIndexEntries + 1); }},
    {"data record without INDX magic", [](auto& r) { r[1][1] = 'X'; }},
    {"IDXT offset past the record", [](auto& r) { SetU32(r[1], 20, 100000); }},
    {"IDXT offset inside the header", [](auto& r) { SetU32(r[1], 20, 8); }},
    {"IDXT count past the record", [](auto& r) { SetU32(r[1], 24, 1000); }},
    {"entry offsets out of order",
     [](auto& r) {
         // The record ends with the three u16 offsets: swap the first two.
         std::string& d = r[1];
         // Three entries give three big-endian u16 offsets, so the table's last six bytes start at
         // size − 6.
         const size_t first = d.size() - 6;
         std::swap(d[first], d[first + 2]);
         std::swap(d[first + 1], d[first + 3]);
     }},
    {"an entry offset inside the header",
     [](auto& r) {
         std::string& d = r[1];
         // Sets the first entry offset to 4, which points inside the data record's own header.
         d[d.size() - 6] = 0;
         d[d.size() - 5] = 4;
     }},
    {"a label longer than its entry", [](auto& r) { r[1][192] = char(200); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, MobiIndexDamage, testing::ValuesIn(kDamageCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

TEST(MobiIndex, HeaderRecordNearTheLastRecordNumberIsRefused) {
    std::vector<std::string> records = WriteMobiIndex(NcxRecipe(1));
    MobiIndex index;
    // The header sits at record number 0xFFFFFFFE, so the records after it would need numbers past
    // 0xFFFFFFFF. Read must refuse instead of wrapping around to low record numbers.
    EXPECT_FALSE(index.Read(ReaderOf(records, 0xFFFFFFFEu), 0xFFFFFFFEu));
}

}  // namespace
