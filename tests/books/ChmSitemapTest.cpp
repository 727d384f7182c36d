/*
 * Checks that ChmSitemapReader turns the nested UL/LI/OBJECT lists of a sitemap page into flat
 * entries, each with a list level, a title and a local target, when it serves as the sink of a
 * KsHTMLParser. Read runs one parse and prints each entry on its own line, so a whole result can
 * be compared as one string. The parameterized cases check by hand how ChmContentsParents turns
 * those levels into parent indexes. A last test checks that nesting stops at a fixed depth.
 */
#include "engine/books/ChmSitemap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/KsHTMLParser.h"
#include "tests/support/TestSupport.h"

namespace {

// "level title -> local" per entry.
std::string Read(const std::string& html, const char* charset = "windows-1252") {
    // The parser gets the reader's address and reports the page to it; entries() is read only
    // after Parse has returned.
    ChmSitemapReader reader;
    KsHTMLParser parser(MemoryStreamOf(html), &reader);
    // The charset decides how the bytes of param values become text, which the windows-1251 test
    // relies on.
    parser.SetCharset(U16(charset).CStr());
    (void)parser.CheckFormat();
    // EXPECT rather than ASSERT, so a failed parse still returns the entries gathered so far and
    // the caller's comparison shows them.
    EXPECT_TRUE(parser.Parse());
    std::string out;
    for (const ChmSitemapEntry& entry : reader.entries())
        out +=
            std::to_string(entry.level) + " " + U8(entry.title) + " -> " + U8(entry.local) + "\n";
    return out;
}

// Traced: the site properties object gives no entry, and neither does the object after the last
// UL. Of two Local params only the first is kept, and &amp; is decoded. Tag, type and param names
// match in any case, and " In " is trimmed. The nested UL raises the level to 2. An object with a
// Local but no Name is dropped, while "Group", which has a Name but no Local, stays with an empty
// target.
TEST(ChmSitemap, ReadsNestedListsOfSitemapObjects) {
    EXPECT_EQ(Read("<HTML><BODY>"
                   "<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"no\">"
                   "</OBJECT>"
                   "<UL><LI><OBJECT type=\"text/sitemap\">"
                   "<param name=\"Name\" value=\"One &amp; two\">"
                   "<param name=\"Local\" value=\"a.htm#x\">"
                   "<param name=\"Local\" value=\"second.htm\"></OBJECT>"
                   "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Group\">"
                   "</OBJECT>"
                   "<UL><LI><object TYPE=\"Text/Sitemap\"><PARAM NAME=\"name\" VALUE=\" In \">"
                   "<PARAM NAME=\"local\" VALUE=\"dir\\b.htm\"></object></UL>"
                   "<LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"untitled.htm\">"
                   "</OBJECT>"
                   "</UL>"
                   "<OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Outside\">"
                   "<param name=\"Local\" value=\"o.htm\"></OBJECT>"
                   "</BODY></HTML>"),
              "1 One & two -> a.htm#x\n"
              "1 Group -> \n"
              "2 In -> dir\\b.htm\n");
}

// Neither OBJECT is closed: the second OBJECT start ends the first and the closing UL ends the
// second, so both are read at level 1.
TEST(ChmSitemap, AnObjectLeftOpenEndsAtTheNextOne) {
    EXPECT_EQ(Read("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A\">"
                   "<param name=\"Local\" value=\"a.htm\">"
                   "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"B\">"
                   "<param name=\"Local\" value=\"b.htm\"></UL>"),
              "1 A -> a.htm\n1 B -> b.htm\n");
}

// With windows-1251 given, the Name bytes are decoded in that charset, and the expected text is
// the UTF-8 form of the same title.
TEST(ChmSitemap, TitlesInTheBooksCharset) {
    EXPECT_EQ(Read("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
                   "value=\"\xCA\xED\xE8\xE3\xE0\"></OBJECT></UL>",
                   "windows-1251"),
              "1 \xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0 -> \n");
}

// levels is the list level of each entry in order; parents holds the expected parent index of each
// entry, or -1 for the top.
struct ParentsCase {
    const char* what;
    std::vector<int> levels;
    std::vector<int> parents;
};

class ChmContentsTree : public testing::TestWithParam<ParentsCase> {};

// Each parent is the nearest earlier entry with a lower level, or -1 when there is none; in "back
// from deep" the final level 2 passes over entries 3, 2 and 1 and joins entry 0.
TEST_P(ChmContentsTree, EachEntryJoinsItsNearestAncestor) {
    EXPECT_EQ(ChmContentsParents(GetParam().levels), GetParam().parents);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChmContentsTree,
    testing::Values(ParentsCase{"flat", {1, 1, 1}, {-1, -1, -1}},
                    ParentsCase{"nested", {1, 2, 2, 1, 2}, {-1, 0, 0, -1, 3}},
                    // Level 3 right under level 1: its level-2 parent is missing.
                    ParentsCase{"skipped level", {1, 3, 2, 3}, {-1, 0, 0, 2}},
                    // The first entry sits two lists deep: it goes to the top.
                    ParentsCase{"deep first entry", {2, 1, 2}, {-1, -1, 1}},
                    ParentsCase{"back from deep", {1, 2, 3, 4, 2}, {-1, 0, 1, 2, 0}},
                    ParentsCase{"empty", {}, {}}),
    [](const auto& p) { return TestCaseName(p.param.what); });

// Levels 1 to 100 each go one deeper; the returned parents keep the tree at most 64 deep, so the
// later entries stop nesting further.
TEST(ChmContentsTree, NestingStopsAtTheDepthLimit) {
    std::vector<int> levels;
    for (int i = 1; i <= 100; ++i)
        levels.push_back(i);
    const std::vector<int> parents = ChmContentsParents(levels);
    // Depth of each entry = 1 + depth of its parent.
    std::vector<int> depth(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        // Parents are earlier indexes, so the parent's depth is already filled in when entry i is
        // reached.
        depth[i] = parents[i] < 0 ? 1 : depth[static_cast<size_t>(parents[i])] + 1;
        EXPECT_LE(depth[i], 64) << i;
    }
    EXPECT_EQ(depth.back(), 64);
}

}  // namespace
