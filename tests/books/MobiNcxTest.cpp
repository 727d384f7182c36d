/*
 * Tests how NCX entries are read from a MOBI index and how they are put into reading order with
 * nesting levels. ReadMobiNcxEntries turns an index, built in memory by the index writer, into
 * entries with titles, positions, links to parent and children, and fragment data.
 * MobiContentsOrder then walks those links, or falls back to depths, to yield items of entry index
 * and level. The parameterised cases feed hand-built entries with broken or conflicting links and
 * check that the walk still ends with a bounded, duplicate-free outline.
 */
#include "engine/books/MobiNcx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/books/MobiIndex.h"
#include "engine/core/Limits.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/MobiIndexWriter.h"

namespace {

PdbRecordReader ReaderOf(const std::vector<std::string>& records) {
    // Record numbers start at 0 here, so Read is given 0 as the header record.
    return [records](uint32_t index, std::vector<uint8_t>& out) {
        if (index >= records.size()) return false;
        out.assign(records[index].begin(), records[index].end());
        return true;
    };
}

// The table of contents as "level title" lines in reading order.
std::vector<std::string> Outline(const std::vector<MobiNcxEntry>& entries) {
    std::vector<std::string> lines;
    // Each item refers back into `entries` by index and carries its level, so the outline shows
    // both the order and the nesting.
    for (const MobiContentsItem& item : MobiContentsOrder(entries))
        lines.push_back(std::to_string(item.level) + " " + U8(entries[item.entry].title));
    return lines;
}

// -1 stands for no parent or no child range, which gives a flat top-level entry.
MobiNcxEntry Entry(const char* title, int64_t parent = -1, int64_t first = -1, int64_t last = -1,
                   uint32_t depth = 0) {
    MobiNcxEntry entry;
    entry.title = U16(title);
    entry.parent = parent;
    entry.firstChild = first;
    entry.lastChild = last;
    entry.depth = depth;
    return entry;
}

TEST(MobiNcx, ReadsTheEntriesOfAnIndex) {
    // The nested table of sample-ncx.mobi: chapter 2 has two subchapters.
    const std::vector<NcxRecipeEntry> recipe = {
        {"Test chapter 1", 40, 60, 0},
        {"Test chapter 2", 100, 189, 0, -1, 2, 3},
        {"Test subchapter 2-1", 160, 49, 1, 1},
        {"Test subchapter 2-2", 209, 80, 1, 1, -1, -1, 7, 12},
    };
    MobiIndex index;
    // Going by the checks below, entry 1's 100 is its position and 2, 3 its child range. Entry 2's
    // 1, 1 are its depth and parent, and entry 3's 7, 12 are its fid and fragment offset.
    ASSERT_TRUE(index.Read(ReaderOf(WriteNcxIndex(recipe, true)), 0)) << index.Error();
    const std::vector<MobiNcxEntry> entries = ReadMobiNcxEntries(index);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(U8(entries[1].title), "Test chapter 2");
    EXPECT_TRUE(entries[1].hasPosition);
    EXPECT_EQ(entries[1].position, 100u);
    EXPECT_EQ(entries[1].firstChild, 2);
    EXPECT_EQ(entries[1].lastChild, 3);
    EXPECT_EQ(entries[1].parent, -1);
    EXPECT_EQ(entries[2].parent, 1);
    EXPECT_EQ(entries[2].depth, 1u);
    // Only entry 3 was given fragment values, so entry 2 must report none.
    EXPECT_FALSE(entries[2].hasFragment);
    EXPECT_TRUE(entries[3].hasFragment);
    EXPECT_EQ(entries[3].fid, 7u);
    EXPECT_EQ(entries[3].fragmentOffset, 12u);
    const std::vector<std::string> expected = {"0 Test chapter 1", "0 Test chapter 2",
                                               "1 Test subchapter 2-1", "1 Test subchapter 2-2"};
    EXPECT_EQ(Outline(entries), expected);
}

TEST(MobiNcx, DecodesWindowsLabels) {
    MobiIndexRecipe recipe;
    recipe.rows = NcxTagRows(false);
    recipe.encoding = 1252;
    CncxWriter cncx;
    recipe.records = {
        {MakeIndexEntry("0", recipe.rows, 1, {{3, {cncx.Add("\x93Main page\x94")}}})}};
    recipe.cncx = {cncx.Record()};
    MobiIndex index;
    ASSERT_TRUE(index.Read(ReaderOf(WriteMobiIndex(recipe)), 0));
    const std::vector<MobiNcxEntry> entries = ReadMobiNcxEntries(index);
    ASSERT_EQ(entries.size(), 1u);
    // With encoding 1252 the quotes come back as U+201C and U+201D.
    EXPECT_EQ(U8(entries[0].title), "\xe2\x80\x9cMain page\xe2\x80\x9d");
    // No tag 1 value was written, so the entry has no position.
    EXPECT_FALSE(entries[0].hasPosition);
}

struct OrderCase {
    const char* what;
    std::vector<MobiNcxEntry> entries;
    std::vector<std::string> outline;
};

class MobiContents : public testing::TestWithParam<OrderCase> {};

TEST_P(MobiContents, InReadingOrder) {
    EXPECT_EQ(Outline(GetParam().entries), GetParam().outline);
}

// Parent and child links decide the order whenever present, and without them a depth rise of any
// size nests by one level. An entry never appears twice. A child range that is reversed or reaches
// past the entries is dropped. An entry claimed by two parents goes to the first one walked, and
// entries reachable only through a parent cycle are left out.
const OrderCase kOrderCases[] = {
    {"flat entries keep their order", {Entry("a"), Entry("b")}, {"0 a", "0 b"}},
    {"children follow their parent, whatever the storage order",
     {Entry("one", -1, 2, 3), Entry("two", -1, 4, 4), Entry("one.a", 0), Entry("one.b", 0),
      Entry("two.a", 1)},
     {"0 one", "1 one.a", "1 one.b", "0 two", "1 two.a"}},
    {"three levels",
     {Entry("a", -1, 1, 1), Entry("a.1", 0, 2, 2), Entry("a.1.i", 1)},
     {"0 a", "1 a.1", "2 a.1.i"}},
    {"without parent tags the depths nest",
     {Entry("a", -1, -1, -1, 0), Entry("a.1", -1, -1, -1, 1), Entry("b", -1, -1, -1, 0)},
     {"0 a", "1 a.1", "0 b"}},
    {"a depth jump counts as one level",
     {Entry("a", -1, -1, -1, 0), Entry("deep", -1, -1, -1, 5)},
     {"0 a", "1 deep"}},
    {"an entry its own child is taken once", {Entry("loop", -1, 0, 0)}, {"0 loop"}},
    {"two entries each other's parent are no root: left out",
     {Entry("root"), Entry("x", 2, 2, 2), Entry("y", 1, 1, 1)},
     {"0 root"}},
    {"a child range past the entries is ignored", {Entry("a", -1, 1, 99)}, {"0 a"}},
    {"a reversed child range is ignored",
     {Entry("a", -1, 2, 1), Entry("b"), Entry("c")},
     {"0 a", "0 b", "0 c"}},
    {"an entry claimed by two parents belongs to the first",
     {Entry("p", -1, 2, 2), Entry("q", -1, 2, 2), Entry("c", 0)},
     {"0 p", "1 c", "0 q"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MobiContents, testing::ValuesIn(kOrderCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

TEST(MobiContents, NestingStopsAtTheDepthLimit) {
    std::vector<MobiNcxEntry> chain;
    const int count = kMaxContentsDepth + 10;
    // Each entry is the only child of the one before, a single chain kMaxContentsDepth + 10 long.
    for (int i = 0; i < count; ++i)
        chain.push_back(Entry("e", i == 0 ? -1 : i - 1, i + 1 < count ? i + 1 : -1,
                              i + 1 < count ? i + 1 : -1));
    const std::vector<MobiContentsItem> order = MobiContentsOrder(chain);
    // The walk stops at the depth limit, so entries deeper than it are dropped instead of being
    // placed at a capped level.
    ASSERT_EQ(order.size(), size_t(kMaxContentsDepth));
    EXPECT_EQ(order.back().level, kMaxContentsDepth - 1);
}

TEST(MobiContents, OverlappingRangesEndTheWalkEarly) {
    // Every entry claims all entries as its children: a quadratic walk without a budget.
    std::vector<MobiNcxEntry> entries;
    // 20000 entries, each claiming all 20000 as children: without a bound the walk would make
    // 20000 × 20000 visits. The check only asks that each entry appear at most once.
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        entries.push_back(Entry("e", -1, 0, count - 1));
    const std::vector<MobiContentsItem> order = MobiContentsOrder(entries);
    EXPECT_LE(order.size(), entries.size());
}

}  // namespace
