/*
 * Builds tables of contents with KsContentsBuilder on parsed documents and checks the entries left
 * in the document's table. It covers how levels nest, how links resolve to positions and paths,
 * and how a second builder continues an existing table. Entries are added in document order. A
 * link that finds no element, or no link at all, still makes an entry with a null position.
 */
#include "engine/dom/KsContentsBuilder.h"

#include <gtest/gtest.h>

#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomTreeDump.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(KsContentsBuilder, NestsByLevelAndFindsTheLinkedElements) {
    auto doc = ParseMarkupText(
        "<html><body><h1 id=\"c1\">One</h1><p>x</p><h2 id=\"s1\">One.a</h2><h1 id=\"c2\">Two</h1>"
        "</body></html>",
        KsPartParser::Html);
    KsContentsBuilder builder(*doc);
    builder.add(0, U16("One"), U16("#c1"));
    builder.add(1, U16("One.a"), U16("#s1"));
    // Level 3 directly after level 1 nests as a single child of "One.a", yet the entry keeps level
    // 3 as given.
    builder.add(3, U16("Too deep"), U16("#s1"));  // two levels below: taken as one
    builder.add(0, U16("Two"), U16("#c2"));
    // An unresolved link still yields a top-level entry, but with a null position.
    builder.add(0, U16("Nowhere"), U16("#missing"));
    builder.add(0, U16("No link"), string16());

    KsContentsEntry* toc = doc->getToc();
    ASSERT_EQ(toc->getChildCount(), 4);
    KsContentsEntry* one = toc->getChild(0);
    ASSERT_EQ(one->getChildCount(), 1);
    EXPECT_EQ(U8(one->getChild(0)->getName()), "One.a");
    ASSERT_EQ(one->getChild(0)->getChildCount(), 1);
    EXPECT_EQ(one->getChild(0)->getChild(0)->getLevel(), 3);
    EXPECT_EQ(U8(one->getPosition().getNode()->attrValue("id")), "c1");
    // The path is the indexed path of the linked element: the first h1 in the body.
    EXPECT_EQ(U8(one->getPath()), "/html/body/h1[1]");
    EXPECT_EQ(U8(toc->getChild(1)->getPath()), "/html/body/h1[2]");
    EXPECT_TRUE(toc->getChild(2)->getPosition().isNull());
    EXPECT_TRUE(toc->getChild(3)->getPosition().isNull());
    EXPECT_TRUE(toc->getChild(3)->getPath().Empty());
}

// The first builder is destroyed before the second starts, and "A.1" still nests under the
// existing "A" rather than starting a new table.
TEST(KsContentsBuilder, ContinuesATableThatHasEntries) {
    auto doc = ParseMarkupText("<html><body><p id=\"a\">a</p></body></html>", KsPartParser::Html);
    {
        KsContentsBuilder first(*doc);
        first.add(0, U16("A"), U16("#a"));
    }
    KsContentsBuilder second(*doc);
    second.add(1, U16("A.1"), U16("#a"));
    ASSERT_EQ(doc->getToc()->getChildCount(), 1);
    EXPECT_EQ(doc->getToc()->getChild(0)->getChildCount(), 1);
}

// A place given as it is found (EPUB), or as a path found when first asked for (CHM).
TEST(KsContentsBuilder, TakesAPlaceOrAPathAsGiven) {
    auto doc = ParseMarkupText("<html><body><p id=\"a\">a</p><p id=\"b\">b</p></body></html>",
                               KsPartParser::Html);
    KsContentsBuilder builder(*doc);
    // A ready position with no link, the way EPUB entries arrive.
    builder.add(0, U16("A"), ldomPosition(doc->getNodeById(U16("a")), 0), string16());
    // A null position with a link. The position is resolved from "#b" when first asked for, and
    // the path keeps the link text as given.
    builder.add(1, U16("B"), ldomPosition(), U16("#b"));
    KsContentsEntry* a = doc->getToc()->getChild(0);
    ASSERT_EQ(a->getChildCount(), 1);
    EXPECT_EQ(U8(a->getPosition().getNode()->attrValue("id")), "a");
    EXPECT_EQ(U8(a->getChild(0)->getPath()), "#b");
    EXPECT_EQ(U8(a->getChild(0)->getPosition().getNode()->attrValue("id")), "b");
}

}  // namespace
