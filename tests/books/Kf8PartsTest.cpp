/*
 * Tests the two steps that turn KF8 text into parts. ReadKf8Flows splits the text into flows from
 * an FDST record. Kf8Parts::Reassemble cuts a flow into skeletons and inserts fragments, both read
 * from MOBI indexes that WriteMobiIndex builds here. After reassembly, Resolve maps a fragment and
 * an offset, and Locate maps a flow position, to a part and an offset in it. Damaged tables must
 * make each step fail, and a failed Reassemble must leave an error and no parts.
 */
#include "engine/books/Kf8Parts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/books/MobiIndex.h"
#include "engine/core/Limits.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/MobiIndexWriter.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Big-endian: 12 becomes 00 00 00 0C.
std::string U32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Fdst(const std::vector<std::pair<uint32_t, uint32_t>>& flows) {
    // The second field is 12, the length of this header (magic plus two words), and each flow
    // follows as a start and end pair.
    std::string out = "FDST" + U32(12) + U32(uint32_t(flows.size()));
    for (const auto& [start, end] : flows)
        out += U32(start) + U32(end);
    return out;
}

TEST(Kf8Flows, ReadTheFdstTable) {
    struct Case {
        const char* what;
        std::string record;
        uint32_t textLength;
        bool ok;
        std::vector<std::pair<uint32_t, uint32_t>> flows;
    };
    // A record without the FDST magic, an empty one included, counts as one flow over the whole
    // text. Otherwise flows must lie inside the text, must not end before they start and must not
    // go backwards, and a count of zero or above kMaxKf8Flows fails. Cutting the record to 16
    // bytes keeps only half of the single start/end pair.
    const std::vector<Case> cases = {
        {"three flows",
         Fdst({{0, 100}, {100, 150}, {150, 160}}),
         160,
         true,
         {{0, 100}, {100, 150}, {150, 160}}},
        {"no FDST record: one flow", "FLIS....", 70, true, {{0, 70}}},
        {"an empty record: one flow", "", 70, true, {{0, 70}}},
        {"a flow past the text", Fdst({{0, 100}, {100, 170}}), 160, false, {}},
        {"flows out of order", Fdst({{0, 100}, {50, 160}}), 160, false, {}},
        {"a flow ending before it starts", Fdst({{0, 100}, {100, 90}}), 160, false, {}},
        {"a count past the record", Fdst({{0, 100}}).substr(0, 16), 160, false, {}},
        {"no flows", Fdst({}), 160, false, {}},
        {"too many flows", "FDST" + U32(12) + U32(kMaxKf8Flows + 1), 160, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Kf8Flow> flows;
        EXPECT_EQ(ReadKf8Flows(Bytes(c.record), c.textLength, flows), c.ok);
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const Kf8Flow& f : flows)
            got.emplace_back(f.start, f.end);
        // On failure the output is expected to be empty, not partly filled.
        EXPECT_EQ(got, c.flows);
    }
}

PdbRecordReader ReaderOf(const std::vector<std::string>& records) {
    // The lambda holds its own copy of the records, so the reader stays valid after the vector
    // passed in is gone; an index past the end reports no record.
    return [records](uint32_t index, std::vector<uint8_t>& out) {
        if (index >= records.size()) return false;
        out.assign(records[index].begin(), records[index].end());
        return true;
    };
}

// As the builders below fill them, skeleton entries carry the fragment count under tag 1 and the
// start and length under tag 6. Fragment entries carry 0 under tag 2, the part under 3, a sequence
// number under 4 and a length under 6.
const std::vector<IndexTagRow> kSkelRows = {{1, 1, 0x03, 0}, {6, 2, 0x0C, 0}, {0, 0, 0, 1}};
const std::vector<IndexTagRow> kFragRows = {
    {2, 1, 0x01, 0}, {3, 1, 0x02, 0}, {4, 1, 0x04, 0}, {6, 2, 0x08, 0}, {0, 0, 0, 1}};

struct SkelSpec {
    uint32_t fragments, start, length;
};
struct FragSpec {
    uint32_t insert, part, length;
};

MobiIndex MakeIndex(const std::vector<IndexTagRow>& rows, std::vector<IndexEntryBytes> entries) {
    MobiIndexRecipe recipe;
    recipe.rows = rows;
    recipe.records = {std::move(entries)};
    MobiIndex index;
    // Checked here so that a fault in the written index shows as such rather than as a refused
    // reassembly.
    EXPECT_TRUE(index.Read(ReaderOf(WriteMobiIndex(recipe)), 0)) << index.Error();
    return index;
}

MobiIndex Skeletons(const std::vector<SkelSpec>& specs) {
    std::vector<IndexEntryBytes> entries;
    for (const SkelSpec& s : specs)
        entries.push_back(
            MakeIndexEntry("SKEL", kSkelRows, 1, {{1, {s.fragments}}, {6, {s.start, s.length}}}));
    return MakeIndex(kSkelRows, entries);
}

MobiIndex Fragments(const std::vector<FragSpec>& specs) {
    std::vector<IndexEntryBytes> entries;
    uint32_t seq = 0;
    for (const FragSpec& f : specs) {
        char label[16];
        // The label is the insert position in ten zero-padded decimal digits, so 3 becomes
        // "0000000003"; sequence numbers follow the order of the specs.
        std::snprintf(label, sizeof label, "%010u", f.insert);
        entries.push_back(MakeIndexEntry(
            label, kFragRows, 1, {{2, {0}}, {3, {f.part}}, {4, {seq++}}, {6, {0, f.length}}}));
    }
    return MakeIndex(kFragRows, entries);
}

// flow 0: "<a></a>" "X" "<b></b>" "YZ": part 0 = <a>X</a>, part 1 = <b>Y</b> ... with two
// fragments "Y" and "Z" inserted one after the other.
const std::string kFlow = "<a></a>X<b></b>YZ";

TEST(Kf8Parts, InsertEachFragmentIntoItsSkeleton) {
    Kf8Parts parts;
    // Each fragment's bytes follow its skeleton in the flow ("X" at 7, "Y" at 15, "Z" at 16).
    // Insert positions count from the flow start as if each part began at its skeleton's start: 3
    // puts X after "<a>", 11 = 8 + 3 puts Y after "<b>", and 12 puts Z right after Y.
    ASSERT_TRUE(parts.Reassemble(kFlow, Skeletons({{1, 0, 7}, {2, 8, 7}}),
                                 Fragments({{3, 0, 1}, {11, 1, 1}, {12, 1, 1}})))
        << parts.Error();
    ASSERT_EQ(parts.Count(), 2u);
    EXPECT_EQ(parts.Bytes(0), "<a>X</a>");
    EXPECT_EQ(parts.Bytes(1), "<b>YZ</b>");
    EXPECT_EQ(parts.FragmentCount(), 3u);
    // Positions of links and NCX entries.
    uint32_t part = 0, at = 0;
    // Fragment 2 is Z, which sits at offset 4 of "<b>YZ</b>".
    ASSERT_TRUE(parts.Resolve(2, 0, part, at));
    EXPECT_EQ(part, 1u);
    EXPECT_EQ(at, 4u);  // Z
    // Fragment 1 (Y) starts at 3, so offset 4 lands at 7 inside the 9-byte part, while offset 6
    // would land at 9, its end.
    EXPECT_TRUE(parts.Resolve(1, 4, part, at));
    EXPECT_FALSE(parts.Resolve(1, 6, part, at));  // past the part
    EXPECT_FALSE(parts.Resolve(3, 0, part, at));  // no such fragment
    EXPECT_FALSE(parts.Resolve(0, uint64_t(1) << 40, part, at));
    // Flow position 10 is the '>' of "<b>", which is offset 2 of part 1; 17 is the flow's length
    // and fails.
    ASSERT_TRUE(parts.Locate(10, part, at));
    EXPECT_EQ(part, 1u);
    EXPECT_EQ(at, 2u);
    EXPECT_FALSE(parts.Locate(17, part, at));
    // After the bytes are taken, the part's length is still reported.
    EXPECT_EQ(parts.TakeBytes(0), "<a>X</a>");
    EXPECT_EQ(parts.Length(0), 8u);
}

struct DamageCase {
    const char* what;
    std::vector<SkelSpec> skeletons;
    std::vector<FragSpec> fragments;
};

class Kf8PartsDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(Kf8PartsDamage, IsRefused) {
    Kf8Parts parts;
    EXPECT_FALSE(
        parts.Reassemble(kFlow, Skeletons(GetParam().skeletons), Fragments(GetParam().fragments)));
    EXPECT_FALSE(parts.Error().empty());
    EXPECT_EQ(parts.Count(), 0u);
}

// These cases cover a skeleton that promises two fragments with only one present, a fragment
// naming a part that has no skeleton, and an insert at 3 into a part starting at 8. They also
// cover an insert at 9 past a 7-byte part and two skeletons covering the 17-byte flow twice.
const DamageCase kDamageCases[] = {
    {"a skeleton past the text", {{0, 10, 100}}, {}},
    {"more fragments than the index has", {{2, 0, 7}}, {{3, 0, 1}}},
    {"a fragment of another part", {{1, 0, 7}}, {{3, 1, 1}}},
    {"a fragment past the text", {{1, 0, 7}}, {{3, 0, 100}}},
    {"an insertion before its part", {{1, 8, 7}}, {{3, 0, 1}}},
    {"an insertion past its part", {{1, 0, 7}}, {{9, 0, 1}}},
    {"parts larger than the text (overlapping skeletons)", {{0, 0, 17}, {0, 0, 17}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Kf8PartsDamage, testing::ValuesIn(kDamageCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

TEST(Kf8Parts, EntriesWithoutTheirValuesAreRefused) {
    Kf8Parts parts;
    // The skeleton entry lacks its tag 6 start and length.
    const MobiIndex noSpan =
        MakeIndex(kSkelRows, {MakeIndexEntry("SKEL", kSkelRows, 1, {{1, {0}}})});
    EXPECT_FALSE(parts.Reassemble(kFlow, noSpan, Fragments({})));
    const MobiIndex badLabel =
        MakeIndex(kFragRows, {MakeIndexEntry("12x", kFragRows, 1, {{3, {0}}, {6, {0, 1}}})});
    EXPECT_FALSE(parts.Reassemble(kFlow, Skeletons({{1, 0, 7}}), badLabel));
}

TEST(Kf8Parts, FragmentsFarOutOfOrderAreRefused) {
    // One large skeleton, then many one-byte fragments each inserted at its very start: every
    // insertion would move the whole part.
    const uint32_t skeleton = 200000;
    const uint32_t count = 200;
    std::string flow(skeleton + count, 'x');
    std::vector<FragSpec> fragments(count, FragSpec{0, 0, 1});
    Kf8Parts parts;
    // There are 200 inserts, each at offset 0 of a part of at least 200000 bytes; the test expects
    // a refusal whose message mentions "out of order".
    EXPECT_FALSE(parts.Reassemble(flow, Skeletons({{count, 0, skeleton}}), Fragments(fragments)));
    EXPECT_NE(parts.Error().find("out of order"), std::string::npos);
    // The same fragments at the end of the part move nothing.
    for (uint32_t k = 0; k < count; ++k)
        fragments[k].insert = skeleton + k;
    // The same Kf8Parts object is reused after its failed run.
    EXPECT_TRUE(parts.Reassemble(flow, Skeletons({{count, 0, skeleton}}), Fragments(fragments)));
}

}  // namespace
