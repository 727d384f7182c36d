/*
 * Checks ChmUrlTables, which reads the #URLTBL table of fixed 12-byte entries and the #URLSTR
 * string file and links them. Each table entry holds an identifier and an offset into #URLSTR, so
 * a text can be looked up by identifier or by the entry's own offset in the table. The tests read
 * the table first and the strings second, and do every lookup after both reads. ReadChmTopics is
 * checked too, which pairs titles from #STRINGS with files reached through those tables, along
 * with ChmStringAt.
 */
#include "engine/books/ChmUrlTables.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/books/ChmTopics.h"
#include "tests/support/ChmWriter.h"

namespace {

// Points into the string's storage, so the string must stay alive while the bytes are read.
const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// #URLSTR: a 0 byte, then two u32 values and a text per entry.
std::string UrlStrings(const std::vector<std::string>& texts) {
    // The leading zero byte puts the first entry at offset 1, which is the offset the table
    // entries refer to.
    std::string bytes(1, '\0');
    for (const std::string& text : texts)
        bytes += ChmLe32(0) + ChmLe32(0) + text + '\0';
    return bytes;
}

TEST(ChmUrlTables, LooksTextsUpByIdentifierAndByTableOffset) {
    const std::string strings = UrlStrings({"a.htm", "dir/b.htm"});
    // Offsets of the entries: 1 and 1 + 8 + 6.
    const std::string table = ChmLe32(0xAAAA) + ChmLe32(0) + ChmLe32(1) + ChmLe32(0xBBBB) +
                              ChmLe32(1) + ChmLe32(15) + ChmLe32(0xCCCC) + ChmLe32(2) +
                              ChmLe32(999);
    ChmUrlTables tables;
    // Each table entry is an identifier, a second u32 and a #URLSTR offset. The third entry points
    // at 999, beyond the 33 bytes of strings (1 + 14 + 18).
    tables.ReadUrlTable(Bytes(table), table.size());
    tables.ReadUrlStrings(Bytes(strings), strings.size());
    EXPECT_EQ(tables.UrlTableEntries(), 3u);
    EXPECT_EQ(tables.UrlStringEntries(), 2u);
    EXPECT_EQ(tables.TextForIdentifier(0xAAAA), "a.htm");
    EXPECT_EQ(tables.TextForIdentifier(0xBBBB), "dir/b.htm");
    EXPECT_EQ(tables.TextForIdentifier(0xCCCC), "");  // no #URLSTR entry at 999
    EXPECT_EQ(tables.TextForIdentifier(0xDDDD), "");
    // Table offsets count from the start of #URLTBL: 12 is the start of the second entry, while 13
    // falls inside it and finds nothing.
    EXPECT_EQ(tables.TextAtTableOffset(12), "dir/b.htm");
    EXPECT_EQ(tables.TextAtTableOffset(13), "");
    EXPECT_EQ(tables.Texts(), (std::vector<std::string>{"a.htm", "dir/b.htm"}));
}

// 341 entries of 12 bytes fill 4092 bytes, and the 4 padding bytes complete a 4096-byte block. The
// entry after the padding starts at 4096, and the padding is not read as an entry, which gives 342
// entries.
TEST(ChmUrlTables, UrlTableUsesTheFirst341EntriesOfEachBlock) {
    std::string table;
    for (uint32_t i = 0; i < 341; ++i)
        table += ChmLe32(i) + ChmLe32(0) + ChmLe32(1);
    table += std::string(4, '\xFF');  // padding of the block
    table += ChmLe32(5000) + ChmLe32(0) + ChmLe32(1);
    const std::string strings = UrlStrings({"x.htm"});
    ChmUrlTables tables;
    tables.ReadUrlTable(Bytes(table), table.size());
    tables.ReadUrlStrings(Bytes(strings), strings.size());
    EXPECT_EQ(tables.UrlTableEntries(), 342u);
    EXPECT_EQ(tables.TextForIdentifier(340), "x.htm");
    EXPECT_EQ(tables.TextForIdentifier(5000), "x.htm");
    EXPECT_EQ(tables.TextAtTableOffset(4096), "x.htm");
}

TEST(ChmUrlTables, UrlStringScanStopsAtTheEndOfItsChunk) {
    // A text left open at the end of the first 4096-byte chunk ends there; the next chunk is read
    // on its own.
    std::string strings(1, '\0');
    strings += ChmLe32(0) + ChmLe32(0) + std::string(4096 - 8, 'a');
    strings += ChmLe32(0) + ChmLe32(0) + "next.htm" + '\0';
    ChmUrlTables tables;
    tables.ReadUrlStrings(Bytes(strings), strings.size());
    const std::vector<std::string> texts = tables.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], std::string(4096 - 8, 'a'));
    EXPECT_EQ(texts[1], "next.htm");
    // An unterminated text at the end of the item ends with it.
    const std::string open = std::string(1, '\0') + ChmLe32(0) + ChmLe32(0) + "open";
    // Reading again replaces the earlier texts rather than adding to them.
    tables.ReadUrlStrings(Bytes(open), open.size());
    EXPECT_EQ(tables.Texts(), (std::vector<std::string>{"open"}));
}

// #STRINGS puts "First" at 1 and "Second" at 7, #URLSTR puts the two files at 1 and 17, and the
// table entries at offsets 0 and 12 point to them.
TEST(ChmTopics, TitlesFromStringsAndFilesFromTheUrlTables) {
    const std::string strings = std::string(1, '\0') + "First" + '\0' + "Second";
    const std::string urls = UrlStrings({"one.htm", "two.htm"});
    const std::string table =
        ChmLe32(1) + ChmLe32(0) + ChmLe32(1) + ChmLe32(2) + ChmLe32(1) + ChmLe32(17);
    ChmUrlTables tables;
    tables.ReadUrlTable(Bytes(table), table.size());
    tables.ReadUrlStrings(Bytes(urls), urls.size());
    // Each topic entry is 16 bytes: the second u32 is a #STRINGS offset and the third a #URLTBL
    // offset. 0xFFFFFFFF yields no title and 400 matches no table entry, so those fields come back
    // empty.
    const std::string topics = ChmLe32(0) + ChmLe32(1) + ChmLe32(0) + ChmLe32(6) +  // First
                               ChmLe32(0) + ChmLe32(0xFFFFFFFF) + ChmLe32(12) + ChmLe32(2) +
                               ChmLe32(0) + ChmLe32(7) + ChmLe32(400) + ChmLe32(0) +  // Second
                               std::string(5, '\0');  // an incomplete entry is not read
    const std::vector<ChmTopic> list =
        ReadChmTopics(Bytes(topics), topics.size(), Bytes(strings), strings.size(), tables);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].title, "First");
    EXPECT_EQ(list[0].local, "one.htm");
    EXPECT_EQ(list[1].title, "");
    EXPECT_EQ(list[1].local, "two.htm");
    EXPECT_EQ(list[2].title, "Second");  // the last text runs to the end of #STRINGS
    EXPECT_EQ(list[2].local, "");
    // An offset past the end of #STRINGS gives an empty text.
    EXPECT_EQ(ChmStringAt(Bytes(strings), strings.size(), 100), "");
}

}  // namespace
